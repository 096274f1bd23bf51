; KritzSetup.exe: puts the screen saver where the display settings find it,
; the converter and krz in Program Files, and lets every user save the
; saver's settings. The build passes the files and the version:
;   makensis -DVERSION=0.1 -DVERSION_MAJOR=0 -DVERSION_MINOR=1 -DKRITZPLAY=... -DKRITZCVT=...
;            -DKRZ=... -DSAMPLES=folder -DREADME=... -DOUTFILE=... Kritz.nsi

Unicode true
; 64-bit: $SYSDIR is the System32 that the display settings list, and the
; registry is the 64-bit one.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kritz"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER "$SYSDIR\KritzPlay.scr"
!define SETTINGS "$WINDIR\Kritz.Ini"
!define MENU "$SMPROGRAMS\Kritz"

Name "Kritz ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kritz"
; An upgrade goes where the version before it went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kritz ${VERSION}"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIAddVersionKey ProductName "Kritz"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "Kritz Setup"
VIAddVersionKey LegalCopyright "The Kritz project"

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_ICONSTOP "Kritz is installed and removed by an administrator." /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
!macroend

Function .onInit
    !insertmacro RequireAdministrator
FunctionEnd

Function un.onInit
    !insertmacro RequireAdministrator
FunctionEnd

Section "Kritz screen saver, converter and krz" SecKritz
    SectionIn RO
    SetOutPath $SYSDIR
    File "/oname=KritzPlay.scr" "${KRITZPLAY}"
    ; The saver reads its drawings from the Windows directory.
    SetOutPath $WINDIR
    File "${SAMPLES}/KritzSS.Krz"
    File "${SAMPLES}/KritzSSx.Krz"
    SetOutPath $INSTDIR
    File "/oname=KritzCvt.exe" "${KRITZCVT}"
    File "/oname=krz.exe" "${KRZ}"
    File "/oname=ReadMe.txt" "${README}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    Call SettingsForEveryUser

    SetShellVarContext all
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\Kritz Converter.lnk" "$INSTDIR\KritzCvt.exe"
    CreateShortcut "${MENU}\Kritz Screen Saver Settings.lnk" "${SAVER}" "/c"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kritz"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kritz project"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SecKritz} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Kritz my screen saver" SecSelect
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "${SAVER}"
    ; SPI_SETSCREENSAVEACTIVE, saved and announced to every window.
    System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 3)"
SectionEnd

; The settings file lives in the Windows directory, which only
; administrators may change: it is made once with the defaults, and the
; Users group (named by its SID, since the name depends on the language) may
; modify that one file, so that the options dialog saves for everyone.
Function SettingsForEveryUser
    ${IfNot} ${FileExists} "${SETTINGS}"
        WriteINIStr "${SETTINGS}" "Screen Saver" "FileName" "KritzSS.Krz"
        WriteINIStr "${SETTINGS}" "Screen Saver" "Averaged Delays" "1"
        FlushINI "${SETTINGS}"
    ${EndIf}
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${SETTINGS}" /grant *S-1-5-32-545:(M)'
    Pop $0
    ${If} $0 != 0
        DetailPrint "icacls answered $0: only administrators may save the settings."
        MessageBox MB_ICONEXCLAMATION "The Users group could not be given the right to change ${SETTINGS}: \
            only administrators will be able to save the screen saver's settings." /SD IDOK
    ${EndIf}
FunctionEnd

; Everything the installer put in place goes, but the settings file and the
; drawings the user added.
Section "Uninstall"
    ; The display settings may have stored the saver by its short name.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    GetFullPathName /SHORT $1 "${SAVER}"
    ${If} $0 == "${SAVER}"
    ${OrIf} $0 == $1
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ; A saver that runs now goes at the next start of Windows.
    Delete /REBOOTOK "${SAVER}"
    Delete "$WINDIR\KritzSS.Krz"
    Delete "$WINDIR\KritzSSx.Krz"

    SetShellVarContext all
    Delete "${MENU}\Kritz Converter.lnk"
    Delete "${MENU}\Kritz Screen Saver Settings.lnk"
    RMDir "${MENU}"

    Delete "$INSTDIR\KritzCvt.exe"
    Delete "$INSTDIR\krz.exe"
    Delete "$INSTDIR\ReadMe.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
