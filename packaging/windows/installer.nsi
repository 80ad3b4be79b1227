; The LANEWARDEN installer: the game in Program Files, a Start-menu entry
; and an uninstaller listed under Apps. makensis gets the folder to pack
; (STAGE), the list of what it holds (FILES), the installer's name (OUT),
; ICON and ABOUT with -D.
;
; The installer writes only the files of that list and the uninstaller
; removes only those, and a folder only once it is empty: whatever else the
; chosen folder holds stays. Where installing would replace files the
; folder already holds (but a previous install of the game there), it names
; them and asks first.
;
; "/S" installs silently; where it would replace such files it writes
; nothing and ends with status 2, unless "/OVERWRITE" is given too.
Unicode true
; A 64-bit installer: it also runs where Windows (or Wine) has no 32-bit side.
Target amd64-unicode
SetCompressor /SOLID lzma

; VERSION, AUTHORS and COPYRIGHT, as the build configured them from the
; project's (cmake/WindowsGame.cmake), in UTF-8.
!include /CHARSET=UTF8 "${ABOUT}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
; LANEWARDEN_FILES and LANEWARDEN_FOLDERS: every file and folder of STAGE.
!include "${FILES}"

!define APP "LANEWARDEN"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP} ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "Software\${APP}" "InstallDir"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "FileDescription" "${APP} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${AUTHORS}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE AskBeforeReplacing
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lanewarden.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; --- files the folder already holds ---

; How many of the installer's files the chosen folder already holds, and
; the first few of their names, one a line (a message box holds a few).
Var Replaced
Var ReplacedNames
!define NAMES_SHOWN 10

Function NoteReplaced
  Exch $0
  IntOp $Replaced $Replaced + 1
  ${If} $Replaced <= ${NAMES_SHOWN}
    StrCpy $ReplacedNames "$ReplacedNames$\r$\n    $0"
  ${EndIf}
  Pop $0
FunctionEnd

!macro NOTE_IF_THERE PATH
  ${If} ${FileExists} "$INSTDIR\${PATH}"
    Push "${PATH}"
    Call NoteReplaced
  ${EndIf}
!macroend

; Counts what installing into $INSTDIR would replace. A previous install of
; the game there (its uninstaller, and the entry under Apps naming that
; folder) replaces only its own files.
Function FindReplaced
  StrCpy $Replaced 0
  StrCpy $ReplacedNames ""
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
    Return
  ${EndIf}
  !insertmacro LANEWARDEN_FILES NOTE_IF_THERE
  !insertmacro NOTE_IF_THERE "uninstall.exe"
FunctionEnd

; Leaving the folder page: names what would be replaced and lets the player
; go on or choose another folder.
Function AskBeforeReplacing
  Call FindReplaced
  ${If} $Replaced > 0
    ${If} $Replaced > ${NAMES_SHOWN}
      IntOp $0 $Replaced - ${NAMES_SHOWN}
      StrCpy $ReplacedNames "$ReplacedNames$\r$\n    and $0 more"
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
      "$INSTDIR already holds $Replaced files that installing ${APP} would replace:$\r$\n$ReplacedNames$\r$\n$\r$\nReplaced, they become the game's, and uninstalling it removes them. Replace them?" \
      IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} ${Silent}
    Call FindReplaced
    ${If} $Replaced > 0
      ${GetParameters} $0
      ClearErrors
      ${GetOptions} $0 "/OVERWRITE" $1
      ${If} ${Errors}
        SetErrorLevel 2
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; --- install and uninstall ---

!macro MAKE_FOLDER PATH
  CreateDirectory "$INSTDIR\${PATH}"
!macroend
!macro INSTALL_FILE PATH
  File "/oname=$INSTDIR\${PATH}" "${STAGE}\${PATH}"
!macroend
!macro REMOVE_FILE PATH
  Delete "$INSTDIR\${PATH}"
!macroend
; Only when empty: the player's files may be in it.
!macro REMOVE_FOLDER PATH
  RMDir "$INSTDIR\${PATH}"
!macroend

Section "LANEWARDEN"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro LANEWARDEN_FOLDERS MAKE_FOLDER
  !insertmacro LANEWARDEN_FILES INSTALL_FILE
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder ($OUTDIR).
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\lanewarden.exe" "" "$INSTDIR\lanewarden.exe" 0

  WriteRegStr HKLM "Software\${APP}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${AUTHORS}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lanewarden.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; Only what the installer put there: the folder may hold the player's files.
  !insertmacro LANEWARDEN_FILES REMOVE_FILE
  Delete "$INSTDIR\uninstall.exe"
  !insertmacro LANEWARDEN_FOLDERS REMOVE_FOLDER
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\${APP}"
SectionEnd
