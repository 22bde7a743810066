-- Support functions of asset list files, run in every asset loader's state before the list.
-- A list is a table whose elements are masks ('gfx/menu*' adds every indexed name under that
-- prefix, '-gfx/menu/old*' removes them), nested lists, and functions such as the result of
-- AsAtlas { name = 'menuatlas', 'gfx/menu/icons*' } or a closure calling Add or SetFlags.

function DoAddFiles(folder, remove, recursive)
  file = ""
  file = GetNextFile(folder, file, recursive)
  while file ~= "" do
    _AddFiles(file, remove, false)
    file = GetNextFile(folder, file, recursive)
  end
end

function CleanFiles(s)
  if string.sub(s, -1) == "*" then
    return string.sub(s, 1, -2)
  end
  return s
end

function Add(s) DoAddFiles(CleanFiles(s), false, false) end
function AddTree(s) DoAddFiles(CleanFiles(s), false, true) end
function Exclude(s) DoAddFiles(CleanFiles(s), true, false) end
function ExcludeTree(s) DoAddFiles(CleanFiles(s), true, true) end

function AsAtlas(t)
  return function()
    _StartAtlas(t.name or "")
    Load(t)
    _EndAtlas()
  end
end

function HandleMask(s)
  exclude = false
  if string.sub(s, 1, 1) == "-" then
    s = string.sub(s, 2)
    exclude = true
  end
  s = CleanFiles(s)
  DoAddFiles(s, exclude, true)
end

function Load(t)
  for _, entry in ipairs(t) do
    if type(entry) == "table" then
      Load(entry)
    elseif type(entry) == "function" then
      entry()
    else
      HandleMask(entry)
    end
  end
end
