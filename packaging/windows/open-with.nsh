; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

; "Open with" for the files a program reads, without taking over their default program: the
; program's own class is offered beside the existing one, and nothing of the extension's default
; is changed. The uninstaller takes back exactly what the installer wrote.

!macro NcOpenWithInstall EXE TITLE
  WriteRegStr SHCTX "Software\Classes\${TITLE}.PositionList" "" "${TITLE}"
  WriteRegStr SHCTX "Software\Classes\${TITLE}.PositionList\DefaultIcon" "" "$INSTDIR\${EXE},0"
  WriteRegStr SHCTX "Software\Classes\${TITLE}.PositionList\shell\open\command" "" \
    '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}" "FriendlyAppName" "${TITLE}"
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}\shell\open\command" "" \
    '"$INSTDIR\${EXE}" "%1"'
  !insertmacro NcOpenWithType ${EXE} ${TITLE} .nc
  !insertmacro NcOpenWithType ${EXE} ${TITLE} .dnc
  !insertmacro NcOpenWithType ${EXE} ${TITLE} .txt
  ; Explorer reads the classes when it starts; this tells it now.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro NcOpenWithType EXE TITLE EXTENSION
  WriteRegStr SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${TITLE}.PositionList" ""
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}\SupportedTypes" "${EXTENSION}" ""
!macroend

!macro NcOpenWithUninstall EXE TITLE
  DeleteRegValue SHCTX "Software\Classes\.nc\OpenWithProgids" "${TITLE}.PositionList"
  DeleteRegValue SHCTX "Software\Classes\.dnc\OpenWithProgids" "${TITLE}.PositionList"
  DeleteRegValue SHCTX "Software\Classes\.txt\OpenWithProgids" "${TITLE}.PositionList"
  DeleteRegKey SHCTX "Software\Classes\${TITLE}.PositionList"
  DeleteRegKey SHCTX "Software\Classes\Applications\${EXE}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend
