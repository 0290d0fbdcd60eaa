// The "Simulate Failures" dialog: one checkbox per unit of the simulated aircraft (checked:
// working), bound to the 60-byte failure record that the request task reads from and writes
// to the registry. Items 0 to 27 are the dialog's; the others are carried through.
#pragma once
#include <QDialog>
#include <cstdint>

class QCheckBox;

enum : int32_t {
  SIM_FAIL_REC_SIZE = 60,
  SIM_FAIL_ITEMS = 28,
};

class CSimulateFailsDlg : public QDialog {
 public:
  // rec: the main window's failure record; apply: tells the main window to write it back.
  CSimulateFailsDlg(uint8_t* rec, QWidget* parent, void (*apply)(QWidget* owner));

  virtual void LoadFailures(const uint8_t* rec);
  virtual void StoreFailures();
  virtual void OnApply();
  virtual void OnCheckAll();
  virtual void OnDefaults();
  virtual void OnEngineLeft();
  virtual void OnEngineRight();
  virtual void OnXpdr1Left();
  virtual void OnXpdr1Right();
  virtual void OnXpdr2Left();
  virtual void OnXpdr2Right();
  virtual void OnTrafficLeft();
  virtual void OnTrafficRight();
  virtual void OnUncheckAll();
  void OnOK();
  void OnCancel();

  int flag(int item) const { return flags_[item]; }
  QCheckBox* box(int id) const;
  // Flags into the checkboxes and back.
  void show_flags();
  void take_flags();

 private:
  void mirror(int from, int to);
  uint8_t* rec_;
  QWidget* owner_;
  void (*apply_)(QWidget*);
  int flags_[SIM_FAIL_REC_SIZE] = {};
};
