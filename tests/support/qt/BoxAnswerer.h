#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace qv::test {

// Answers each of the program's own boxes as the user does while the object lives, after the
// window system has put the activation on another window (`elsewhere`): a question with
// `question` (Yes or No), a message with OK; records each box's text. With
// `OtherDialogs::Cancelled` a dialog that is no message box (a folder asked for) is cancelled, the
// user thinking better of it, and its title recorded; else it is left to the test.
class BoxAnswerer {
 public:
  enum class OtherDialogs { Left, Cancelled };

  BoxAnswerer(QWidget& elsewhere, QMessageBox::StandardButton question,
              OtherDialogs others = OtherDialogs::Left) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &elsewhere, question, others] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || answered_.contains(dialog)) return;
      auto* box = qobject_cast<QMessageBox*>(dialog);
      if (!box && others == OtherDialogs::Left) return;
      answered_ << dialog;
      elsewhere.activateWindow();
      if (!box) {
        texts << dialog->windowTitle();
        dialog->reject();
        return;
      }
      texts << box->text();
      QAbstractButton* button = box->button(question);
      if (!button) button = box->button(QMessageBox::Ok);
      ASSERT_NE(button, nullptr);
      button->click();
    });
    timer_.start(10);
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  QStringList texts;

 private:
  QTimer timer_;
  QList<QPointer<QDialog>> answered_;  // a box gone is none of them
};

}  // namespace qv::test
