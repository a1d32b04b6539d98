; The Windows installer of grfedit (makensis, through scripts/windows-package.sh):
; installs for the current user or, given the rights, for all users (/AllUsers or
; /CurrentUser on the command line, /S silently); adds a Start-menu entry that works in
; the user's sprite folder (%APPDATA%\grfedit), opens .grf files with the editor in
; their folder, seeds the user's sprite folder with the samples, and uninstalls.
; Defined by the caller: VERSION, SOURCE (the staged tree), OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP grfedit
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define FILE_TYPE grfedit.SpriteFile

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR ${APP}
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!include MultiUser.nsh
!include MUI2.nsh

Name "grfedit ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "grfedit ${VERSION}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "grfedit"
  SetOutPath "$INSTDIR"
  File "${SOURCE}\grfedit.exe"
  File "${SOURCE}\grfedit-script.exe"
  File "${SOURCE}\grftool.exe"
  File "${SOURCE}\README.txt"
  File "${SOURCE}\LICENSE.txt"
  SetOutPath "$INSTDIR\doc"
  File "${SOURCE}\doc\*.txt"
  SetOutPath "$INSTDIR\samples"
  File "${SOURCE}\samples\*.GRF"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start-menu entry: the editor in the user's own sprite folder.
  CreateShortcut "$SMPROGRAMS\grfedit.lnk" "$INSTDIR\grfedit.exe" "--user-folder" "$INSTDIR\grfedit.exe" 0

  ; Sprite files open with the editor, in their own folder.
  WriteRegStr SHCTX "Software\Classes\.grf" "" "${FILE_TYPE}"
  WriteRegStr SHCTX "Software\Classes\${FILE_TYPE}" "" "grfedit sprite file"
  WriteRegStr SHCTX "Software\Classes\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\grfedit.exe,0"
  WriteRegStr SHCTX "Software\Classes\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\grfedit.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The installing user's sprite folder gets the samples now (the editor gives them to
  ; every other user at their first start). A file of the user's is never replaced.
  SetShellVarContext current
  CreateDirectory "$APPDATA\grfedit"
  SetOutPath "$APPDATA\grfedit"
  SetOverwrite off
  File "${SOURCE}\samples\*.GRF"
  SetOverwrite on
  SetOutPath "$INSTDIR"
  StrCmp $MultiUser.InstallMode AllUsers 0 +2
    SetShellVarContext all

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "grfedit"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\grfedit.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's sprite folder stays: it holds the user's own files.
Section "Uninstall"
  Delete "$SMPROGRAMS\grfedit.lnk"
  ReadRegStr $0 SHCTX "Software\Classes\.grf" ""
  StrCmp $0 "${FILE_TYPE}" 0 +2
    DeleteRegKey SHCTX "Software\Classes\.grf"
  DeleteRegKey SHCTX "Software\Classes\${FILE_TYPE}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  Delete "$INSTDIR\grfedit.exe"
  Delete "$INSTDIR\grfedit-script.exe"
  Delete "$INSTDIR\grftool.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\doc\*.txt"
  RMDir "$INSTDIR\doc"
  Delete "$INSTDIR\samples\*.GRF"
  RMDir "$INSTDIR\samples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
