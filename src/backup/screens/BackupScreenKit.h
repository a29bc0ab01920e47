#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace qv::backup {

// What the backup utility's screens share: their red banners, and the move from one screen
// to another (banner, busy pointer, the screen recorded in the settings, the next screen shown).
namespace kit {

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text, int pointSize);
void showBanner(QLabel* banner, const QString& text);
// "Copy" for the company-copy screen, "Not Used" for the archive screen.
void recordScreen(const QString& text2);
QString backupFirstQuestion();
QString backupFirstTitle();

}  // namespace kit
}  // namespace qv::backup
