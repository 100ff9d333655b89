; The Windows installer, built on Linux with Debian's makensis by
; make-package.sh, which passes PRODUCT, VERSION, OUTFILE, COMPRESSOR and the
; generated lists of what to install and remove (INSTALL_FILES,
; UNINSTALL_FILES).
Unicode true
Target amd64-unicode
SetCompressor /SOLID ${COMPRESSOR}
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define FIREWALL_RULE "${PRODUCT} (pairing)"
; The phone pairs with the desktop by connecting to it on this port.
!define PAIRING_PORT 5265
!define VC_RUNTIME_KEY "SOFTWARE\Microsoft\VisualStudio\14.0\VC\Runtimes\x64"
!define VC_RUNTIME_URL "https://aka.ms/vs/17/release/vc_redist.x64.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\exam.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Farsi"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "این برنامه به ویندوز ۱۰ یا بالاتر، ۶۴ بیتی، نیاز دارد." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; Voice detection and the face checks run on ONNX Runtime, which needs
; Microsoft's Visual C++ runtime. The program runs without it (and says so),
; so its absence is told, not fatal.
Function CheckVisualCppRuntime
  ClearErrors
  ReadRegDWORD $0 HKLM "${VC_RUNTIME_KEY}" "Installed"
  ${If} ${Errors}
  ${OrIf} $0 != 1
    DetailPrint "Microsoft Visual C++ Redistributable (x64) is missing: ${VC_RUNTIME_URL}"
    MessageBox MB_YESNO|MB_ICONEXCLAMATION \
      "بستهٔ Microsoft Visual C++ Redistributable (x64) روی این رایانه نصب نیست.$\r$\nبدون آن تشخیص صدا و بررسی چهره کار نمی‌کند و آزمون را نمی‌توان داد.$\r$\nآن را از ${VC_RUNTIME_URL} بگیرید و نصب کنید.$\r$\n$\r$\nصفحهٔ دریافت اکنون باز شود؟" \
      /SD IDNO IDNO done
    ExecShell "open" "${VC_RUNTIME_URL}"
  ${EndIf}
  done:
FunctionEnd

Section "${PRODUCT}" main
  SectionIn RO
  SetShellVarContext all
  !include "${INSTALL_FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\exam.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\exam.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Only this program, only on private networks, only the pairing port.
  nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${FIREWALL_RULE}"'
  Pop $0
  nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${FIREWALL_RULE}" dir=in action=allow program="$INSTDIR\exam.exe" enable=yes profile=private protocol=TCP localport=${PAIRING_PORT}'
  Pop $0
  ${If} $0 != 0
    DetailPrint "The firewall rule for port ${PAIRING_PORT} could not be added ($0)"
  ${EndIf}

  Call CheckVisualCppRuntime
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${FIREWALL_RULE}" program="$INSTDIR\exam.exe"'
  Pop $0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The user's settings, cache and sign-in stay unless the user asks (a
  ; silent uninstall keeps them).
  SetShellVarContext current
  MessageBox MB_YESNO|MB_ICONQUESTION "تنظیمات و دادهٔ ذخیره‌شدهٔ برنامه هم پاک شود؟" /SD IDNO IDNO keep
    DeleteRegKey HKCU "Software\Exam"
    RMDir /r "$APPDATA\Exam"
    RMDir /r "$LOCALAPPDATA\Exam"
    Call un.ForgetSignIn
  keep:
SectionEnd

; The sign-in lives in the user's credential store, where the program's
; credential library names each entry by its key alone (generic entries).
!macro ForgetCredential NAME
  System::Call 'advapi32::CredDeleteW(w "${NAME}", i 1, i 0) i .r0'
!macroend
Function un.ForgetSignIn
  !insertmacro ForgetCredential "accessToken"
  !insertmacro ForgetCredential "refreshToken"
  !insertmacro ForgetCredential "storeCheck"
FunctionEnd
