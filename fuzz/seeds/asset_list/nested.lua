list = {
  function() SetFlags('gfx/', 'noqueue') end,
  { 'anim*', { 'gfx/menu*' } },
  AsAtlas { name = 'menuatlas', 'gfx/menu/icons*' },
  function() Add('fonts/a.ttf') ExcludeTree('fonts/old') Start() end,
}
