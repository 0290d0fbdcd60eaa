// What the tool's windows share: the prediction data's files in the working directory, the
// profile values kept in the application's settings, the download settings, the message boxes
// (all without an owner window) and the modal run of a dialog, both of which a test may answer.
#pragma once
#include <QString>

#include "data/tool_files.h"
#include "net/download.h"

class QDialog;
class QWidget;

enum sp_icon { SP_ICON_NONE, SP_ICON_INFO, SP_ICON_WARNING, SP_ICON_ERROR };
enum sp_buttons { SP_OK, SP_YES_NO, SP_RETRY_CANCEL };
enum sp_answer { SP_ANS_OK, SP_ANS_YES, SP_ANS_NO, SP_ANS_RETRY, SP_ANS_CANCEL };

// A caption of nullptr is the application's own title.
sp_answer sp_message(const char* text, const char* caption, sp_icon icon, sp_buttons buttons = SP_OK);
using sp_message_fn = sp_answer (*)(const char* text, const char* caption, sp_icon icon, sp_buttons buttons);
void sp_set_message_hook(sp_message_fn hook);

// Runs a dialog modally; a test's hook may work the dialog and return its result instead.
int sp_exec(QDialog* dlg);
using sp_dialog_fn = int (*)(QDialog* dlg);
void sp_set_dialog_hook(sp_dialog_fn hook);

// The files' directory: the working directory.
const sp_files& sp_tool_files();
// The profile values, kept in the application's settings.
sp_profile sp_settings_profile();
// The download settings, kept in a file beside the application's settings that only its owner
// can read.
QString sp_download_settings_path();
download_settings sp_download_settings();
// The credential dialog shown when the server refuses a request.
const credential_prompt* sp_credential_prompt();

// "<title> - <configuration name> - <part number>".
QString sp_caption(const char* title);
