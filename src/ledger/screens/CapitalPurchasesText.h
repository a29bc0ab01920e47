#pragma once

// The capital screen's texts and button faces, shared by its sources (defined in
// CapitalPurchases.cpp).

#include <QString>

#include "platform/basic/Date.h"
#include "platform/db/Value.h"

class QPushButton;

namespace qv::ledger::capital_text {

inline const QString Blank = QStringLiteral(" ");

QString dateText(const qv::basic::Date& d);

void setCaptionWeight(QPushButton* button, bool bold);

QString text(const qv::db::Value& v);

}  // namespace qv::ledger::capital_text
