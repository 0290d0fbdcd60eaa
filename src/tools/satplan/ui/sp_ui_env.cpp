// Shared services of the tool's windows.
#include "sp_ui_env.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>

namespace {

// While a hook is null the real boxes are shown. A hook that is set answers in their place, and
// nothing appears on the screen unless the hook shows it.
sp_message_fn message_hook = nullptr;
sp_dialog_fn dialog_hook = nullptr;

QSettings& profile_store() {
  // The names are given explicitly, so this store does not depend on the application name set in
  // main(). It is created at the first call and shared by loading, saving and the download
  // settings path.
  static QSettings s("Tavrik International", "FDE Settings");
  return s;
}

void load_from_settings(sp_profile* p) {
  QSettings& s = profile_store();
  // Picks up changes that another process has written since the last read. A key that is missing
  // leaves its field as it was, and a value too long for its field is cut to fit.
  s.sync();
  if (s.contains("ConfigFile"))
    snprintf(p->config_file, sizeof p->config_file, "%s", s.value("ConfigFile").toString().toUtf8().constData());
  if (s.contains("SelectedAntenna"))
    snprintf(p->selected_antenna, sizeof p->selected_antenna, "%s",
             s.value("SelectedAntenna").toString().toUtf8().constData());
}

void save_to_settings(const sp_profile* p) {
  QSettings& s = profile_store();
  s.setValue("ConfigFile", QString::fromUtf8(p->config_file));
  s.setValue("SelectedAntenna", QString::fromUtf8(p->selected_antenna));
  // Writes the values out now instead of leaving that to a later moment.
  s.sync();
}

// The credential dialog: user name and password for one more try.
int ask_credentials(void*, char* user, int user_size, char* password, int password_size) {
  QDialog dlg;
  dlg.setWindowTitle("Enter Network Password");
  dlg.setObjectName("credentials");
  auto* form = new QFormLayout(&dlg);
  // Shows the name already in the caller's buffer, so often only the password has to be typed.
  auto* u = new QLineEdit(QString::fromUtf8(user));
  u->setObjectName("user");
  auto* p = new QLineEdit;
  p->setObjectName("password");
  p->setEchoMode(QLineEdit::Password);
  form->addRow("User name:", u);
  form->addRow("Password:", p);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  form->addRow(buttons);
  // Cancel returns 0 with both buffers and the settings file unchanged. Going through sp_exec()
  // lets a dialog hook fill the fields by their object names and return Accepted.
  if (sp_exec(&dlg) != QDialog::Accepted) return 0;
  snprintf(user, size_t(user_size), "%s", u->text().toUtf8().constData());
  snprintf(password, size_t(password_size), "%s", p->text().toUtf8().constData());
  // Kept for the next start in the owner's own settings file.
  download_settings s = sp_download_settings();
  // The settings were read from the file just before, so saving them back replaces the name and
  // password and carries the other values along.
  snprintf(s.user, sizeof s.user, "%s", user);
  snprintf(s.password, sizeof s.password, "%s", password);
  save_download_settings(sp_download_settings_path().toUtf8().constData(), s);
  return 1;
}

}  // namespace

sp_answer sp_message(const char* text, const char* caption, sp_icon icon, sp_buttons buttons) {
  if (message_hook) return message_hook(text, caption, icon, buttons);
  QMessageBox box;
  box.setText(QString::fromUtf8(text));
  // A null caption stands for the application's name.
  box.setWindowTitle(caption ? QString::fromUtf8(caption) : QCoreApplication::applicationName());
  box.setIcon(icon == SP_ICON_INFO      ? QMessageBox::Information
              : icon == SP_ICON_WARNING ? QMessageBox::Warning
              : icon == SP_ICON_ERROR   ? QMessageBox::Critical
                                        : QMessageBox::NoIcon);
  if (buttons == SP_YES_NO)
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  else if (buttons == SP_RETRY_CANCEL)
    box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
  else
    box.setStandardButtons(QMessageBox::Ok);
  switch (box.exec()) {
    case QMessageBox::Yes: return SP_ANS_YES;
    case QMessageBox::No: return SP_ANS_NO;
    case QMessageBox::Retry: return SP_ANS_RETRY;
    case QMessageBox::Cancel: return SP_ANS_CANCEL;
    default: return SP_ANS_OK;
  }
}

void sp_set_message_hook(sp_message_fn hook) { message_hook = hook; }

// The hook's return value is taken as the dialog's result code, so it has to use QDialog's values,
// as ask_credentials() compares with QDialog::Accepted.
int sp_exec(QDialog* dlg) { return dialog_hook ? dialog_hook(dlg) : dlg->exec(); }
void sp_set_dialog_hook(sp_dialog_fn hook) { dialog_hook = hook; }

const sp_files& sp_tool_files() {
  static sp_files fs{};
  // The directory is read again at each call, so a changed working directory is noticed. All
  // callers share one object, and a reference held from earlier sees the new path too.
  snprintf(fs.dir, sizeof fs.dir, "%s", QDir::currentPath().toUtf8().constData());
  return fs;
}

sp_profile sp_settings_profile() {
  sp_profile p{};
  // Both functions are in place before load_profile_settings() gets the profile, and the returned
  // copy still carries them for later saves.
  p.load = load_from_settings;
  p.save = save_to_settings;
  load_profile_settings(&p);
  return p;
}

QString sp_download_settings_path() {
  QDir dir = QFileInfo(profile_store().fileName()).dir();
  // The settings file's directory may not exist before the first save, so it is created here.
  dir.mkpath(".");
  return dir.filePath("satplan download.conf");
}

download_settings sp_download_settings() {
  download_settings s;
  load_download_settings(sp_download_settings_path().toUtf8().constData(), &s);
  return s;
}

const credential_prompt* sp_credential_prompt() {
  // Static, so the returned pointer stays valid for the rest of the run. The null is the context
  // argument, which ask_credentials() ignores.
  static const credential_prompt p{nullptr, ask_credentials};
  return &p;
}

QString sp_caption(const char* title) {
  const CPredictionData& pd = pred_data();
  // One arg() call fills all three places at once, so a percent sign and digit inside a
  // configuration name is not taken for a place to fill. The names are read now; a window has to
  // ask again after the configuration changes.
  return QString("%1 - %2 - %3").arg(QString::fromUtf8(title), QString::fromUtf8(pd.config_name),
                                     QString::fromUtf8(pd.part_number));
}
