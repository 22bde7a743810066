-- The Lua half of the engine's window system. The window script compiles and runs this once
-- at start-up under the chunk name "gScreenInit". It defines the constants of window
-- descriptions and messages, the message loop that dialogs wait in, the functions that build
-- windows from nested description tables, the modal-dialog and splash functions, the movie
-- functions that must run outside the coroutine, and the keyframe-animation helpers.

-- Text alignment and window constants.
kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
kNoWrap = 16
kAllLayers = -1
kPush = 0
kToggle = 1
kRadio = 2
kDefault = 128
kCenter = 80000
kMax = 160000
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter
kUserMessageBase = 1000
kTimePause = -1
kTimeDefault = -2

-- Message kinds.
kGeneric = 0
kCloseWindow = 1
kDefaultAction = 2
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6
kTextEditChanged = 7
kCommandOnly = 8
kSliderValChanged = 9
kSliderMouseUp = 10
kSliderPageUp = 11
kSliderPageDown = 12
kLowMemoryWarning = 13

-- Game-state keys.
kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"
kMaxLevel = "maxlevel"
kCheatMode = "cheatmode"
kComputerId = "computerid"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

-- The state of the message loop and of window building.
gDeferredCommand = nil
gReturnValue = nil
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}
gAnimData = {}

-- Window building -----------------------------------------------------------------------

function Color(r, g, b, a)
  return { r / 255, g / 255, b / 255, (a or 255) / 255 }
end

function FColor(r, g, b, a)
  return { r, g, b, a or 1 }
end

function Push(x)
  table.insert(gParent, 1, x)
end

function Pop()
  table.remove(gParent, 1)
end

-- Called by every window constructor before the description is marked with its type.
function Creating(name, t)
end

function SetDefaultStyle(s)
  gCurrentDefaultStyle = s
end

function DoWindow(t)
  t.beginGroup = gBeginGroup
  gBeginGroup = 0
  GenericCreate(t)
  MakeDialog(t)
  PopWindow()
end

function MakeDialog(t)
  local style = gCurrentDefaultStyle
  if t.name and t.name ~= "" then
    SetWindowName(t.name)
  end
  for _, element in ipairs(t) do
    element()
  end
  typename = t.typename
  SetDefaultStyle(style)
  if typename then
    PostCreate(t, typename)
  end
end

function SetBeginGroup()
  gBeginGroup = 1
end

function BeginGroup()
  return function() SetBeginGroup() end
end

function GetTag(t, key, inherited)
  if t[key] ~= nil then
    return t[key]
  end
  if not inherited then
    return GetTag(gCurrentDefaultStyle, key, true)
  end
  if t.parent then
    return GetTag(t.parent, key, true)
  end
  return nil
end

function SetStyle(s)
  return function() SetDefaultStyle(s) end
end

function AppendStyle(s)
  return function()
    s.parent = gCurrentDefaultStyle
    SetDefaultStyle(s)
  end
end

function ModifyStyle(s)
  return function()
    for k, v in pairs(s) do
      gCurrentDefaultStyle[k] = v
    end
  end
end

function PopStyle()
  return function()
    if gCurrentDefaultStyle.parent then
      SetDefaultStyle(gCurrentDefaultStyle.parent)
    end
  end
end

function SetFocus(name)
  RealSetFocus(name)
end

function SetDefault(x)
  return function() end
end

function DistributeX(n)
  divisor = n + 1
  d = {}
  for i = 1, n do
    d[i] = i / (n + 1) * gDialogWidth
  end
  return d
end

function DistributeY(n)
  local t = {}
  for i = 1, n do
    t[i] = i / (n + 1) * gDialogHeight
  end
  return t
end

function SelectLayer(n)
  return function() DoSelectLayer(n) end
end

function Group(t)
  return function() MakeDialog(t) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end

function CustomCreator(t)
end

-- The message loop ----------------------------------------------------------------------

function Yield(...)
  return coroutine.yield(...)
end

function ReadFile(f)
  return dofile(f)
end

-- Both queues are served from their end: the entry added last is taken first.
function WaitForMessage(timeout, skipQueue)
  if not skipQueue and #gMessageQueue > 0 then
    return table.remove(gMessageQueue)
  end
  local message, command = HandleGetMessage(timeout)
  if command then
    gYieldResult = command()
    return WaitForMessage(timeout, skipQueue)
  end
  if #gCommandQueue > 0 then
    local queued = table.remove(gCommandQueue)
    gYieldResult = queued()
    if message then
      table.insert(gMessageQueue, message)
    end
    return WaitForMessage(timeout, skipQueue)
  end
  return message
end

function FlushMessages()
  while HandleGetMessage(1) do
  end
  gCommandQueue = {}
  gMessageQueue = {}
end

function Pause(ms, anyKey)
  anyKey = anyKey or false
  local deadline = GetTimer() + ms
  while GetTimer() < deadline do
    local message = WaitForMessage(deadline - GetTimer(), true)
    if message then
      if message.type == kPressAnyKey and anyKey then
        return
      end
      table.insert(gMessageQueue, message)
    end
  end
end

-- A close message that arrived while another dialog was awaited was noted in gClosedWindows.
function WaitForCloseMessage(id)
  while true do
    if gClosedWindows[id] then
      gClosedWindows[id] = nil
      return
    end
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if message.type == kModalClosed then
        if message.name == id then
          return
        end
        gClosedWindows[message.name] = true
      end
    end
  end
end

function ModalReturn(v)
  gReturnValue = v
end

function CloseWindow(value)
  PostMessage(CreateCloseMessage())
  if value ~= nil then
    ModalReturn(value)
  end
end

-- Modal dialogs -------------------------------------------------------------------------

local function TakeReturnValue()
  local value = gReturnValue
  gReturnValue = nil
  return value
end

function DoModal(file)
  local id = PushModal(file)
  ReadFile(file)
  DoFitToChildren()
  WaitForCloseMessage(id)
  return TakeReturnValue()
end

function DoMainWindow(file)
  PushModal(file)
  local depth = GetWindowDepth()
  ReadFile(file)
  DoFitToChildren()
  repeat
    gLastMessage = WaitForMessage()
  until GetWindowDepth() < depth
end

function DisplayDialog(t)
  local file = t[1]
  if file == nil or file == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local id = PushModal(file)
  gDialogTable = t
  ReadFile(file)
  WaitForCloseMessage(id)
  return TakeReturnValue()
end

function PopModal(id)
  DoPopModal(id)
end

function SwapToModal(file)
  ClearModalChildren()
  ReadFile(file)
  DoFitToChildren()
end

-- Movies: the host runs outside the coroutine, through gDeferredCommand ---------------------

local function RunDeferred(f)
  gDeferredCommand = f
  return Yield()
end

function StartMovie(movie, translate, allowInput)
  DebugOut("StartMovie: Movie:" .. tostring(movie) .. " Translate:" .. tostring(translate) ..
    "  AllowInput:" .. tostring(allowInput))
  local result = RunDeferred(function() return _StartMovie(movie, translate, allowInput) end)
  DebugOut("StartMovie xResult = " .. tostring(result))
  return result
end

function IsMoviePlaying()
  return RunDeferred(function() return _IsMoviePlaying() end)
end

function SetMovieVariable(name, value)
  return RunDeferred(function() return _SetMovieVariable(name, value) end)
end

function GetMovieVariable(name, default)
  return RunDeferred(function() return _GetMovieVariable(name, default) end)
end

-- The splash display --------------------------------------------------------------------

function DisplaySplash(movie, image, duration)
  local id = PushModal("DisplaySplash")
  local tags = {}
  local translate = GetTag(tags, "translate") or false
  local allowInput = GetTag(tags, "allowInput") or false
  local disableAbort = GetTag(tags, "disableAbort") or false

  inMovie = StartMovie(movie, translate, allowInput)
  local deadline = GetTimer() + (duration or 0)

  local function finish()
    if inMovie then
      StopMovie()
    end
    PopModal(id)
  end

  if not inMovie then
    local overlay = GetTag(tags, "splashoverlay") or Group({})
    if not image then
      return finish()
    end
    MakeDialog({ Bitmap({ name = "splashimage", image = image, autoscale = true, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
    if ImageLoaded("splashimage") ~= true then
      return finish()
    end
  end

  while true do
    local message = WaitForMessage(1)
    if not inMovie and deadline < GetTimer() then
      DebugOut("timeout!")
      break
    end
    if message then
      if message.type == kCloseWindow then
        DebugOut("message == kCloseWindow")
        break
      end
      if message.type == kModalClosed then
        if message.name == id then
          DebugOut("message == kModalClosed")
          break
        end
        gClosedWindows[message.name] = true
      end
      if message.type == kPressAnyKey and not disableAbort then
        break
      end
    end
    if inMovie and not IsMoviePlaying() then
      break
    end
  end
  finish()
end

-- Other functions -----------------------------------------------------------------------

function GetString(key, a1, a2, a3, a4, a5)
  local function text(v)
    if v == nil then
      return ""
    end
    return tostring(v)
  end
  return _GetString(key, text(a1), text(a2), text(a3), text(a4), text(a5))
end

function SetBitmap(name, image, scale)
  _SetBitmap(name, image, scale or 1)
end

function SetState(key, value)
  if type(value) == "boolean" then
    value = value and 1 or 0
  end
  _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, command)
  if key and command then
    _RegisterHotkey(key, command)
  end
end

-- Each closure keeps its own arguments, nil ones in their places.
do
  local select, unpack = select, unpack
  function GetClosure(f, ...)
    local count = select("#", ...)
    local args = { ... }
    return function() return f(unpack(args, 1, count)) end
  end
end

function Load(script, list)
  _Load(script, list or "")
end

function Unload(script, list)
  _Unload(script, list or "")
end

do
  local pending = {}
  function DelayedUnload(script, list)
    table.insert(pending, { script, list })
  end
  function Flush()
    local unloading = pending
    pending = {}
    for _, pair in ipairs(unloading) do
      Unload(pair[1], pair[2])
    end
  end
end

-- Keyframe animation: the Lua commands of keyframes run with thisAnim set ---------------------

function Gosub(timeline, frame)
  table.insert(thisAnim.stack, thisAnim.current)
  thisAnim.switchtotimeline = timeline
  if frame then
    thisAnim.jumpto = frame
  end
end

function Returnsub()
  local stack = thisAnim.stack
  local entry = stack[#stack]
  if entry == nil then
    _ALERT("Error! Animation stack empty, but Returnsub() was called!")
    return
  end
  table.remove(stack)
  thisAnim.switchtotimeline = entry.a
  thisAnim.jumpto = entry.kf + 1
end

function GotoFrame(frame)
  thisAnim.jumpto = frame
end

function GotoTimeline(timeline, frame)
  thisAnim.switchtotimeline = timeline
  if frame then
    thisAnim.jumpto = frame
  end
end

-- Social-network and preference functions of other editions: they do nothing here -----------

local function Nothing() end

FB_SetState = Nothing
function FB_GetScreenWidth() return 0 end
function FB_GetScreenHeight() return 0 end
function FB_GetTopModalWindow() return "" end
function IsModalWindowOpen() return false end
function GetModalWindowTime() return 0 end
Facebook_PostNewsStream = Nothing
Facebook_PostPhoto = Nothing
Facebook_FriendList = Nothing
FBPauseAudio = Nothing
Facebook_TriggerMedalPopup = Nothing
Facebook_StartLogin = Nothing
Facebook_UpdateLogin = Nothing
Facebook_StopLogin = Nothing
Facebook_StartLogout = Nothing
Facebook_UpdateLogout = Nothing
Facebook_StopLogout = Nothing
Facebook_IsLoggedIn = Nothing
function Facebook_IsVersionTwo() return false end
Facebook_SaveCurrentUser = Nothing
Facebook_LogoutCurrentUser = Nothing
Facebook_RemoveRequest = Nothing
SetGlobalIntPreference = Nothing
function GetGlobalIntPreference() return 0 end
CommitQueuedSaves = Nothing
