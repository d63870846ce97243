// Resource identifiers of update.exe, shared by the resource script and the code.
#pragma once

#define IDI_UPDATE 128
#define IDD_MAINDLG 129
#define IDC_PROGRESS 1000
#define IDC_NOTES 1001
