#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "platform/forms/FlexGrid.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"

using namespace qv::forms;

namespace {

struct Record {
  TextBox name;
  QComboBox group;
  QCheckBox taxable;
  FlexGrid lines;
  UnsavedWork work{[this] { return UnsavedWork::textsOf({&name, &group, &taxable, &lines}); }};
  Record() {
    group.setEditable(true);
    lines.setRows(2);
    lines.setCols(2);
  }
};

}  // namespace

// Texts typed into any kind of box since the record was shown are work; a record put back as
// it was shown is none.
TEST(UnsavedWork, AnyBoxTypedSinceTheRecordWasShownIsWork) {
  Record r;
  EXPECT_FALSE(r.work.typed());  // nothing shown yet
  r.name.setText(QStringLiteral("Smith"));
  r.work.markShown();
  EXPECT_FALSE(r.work.typed());
  const std::vector<std::function<void(bool)>> typings = {
      [&](bool on) { r.name.setText(on ? QStringLiteral("Smyth") : QStringLiteral("Smith")); },
      [&](bool on) { r.group.setEditText(on ? QStringLiteral("Bank") : QString()); },
      [&](bool on) { r.taxable.setChecked(on); },
      [&](bool on) { r.lines.setTextMatrix(1, 1, on ? QStringLiteral("5.00") : QString()); },
  };
  for (std::size_t i = 0; i < typings.size(); ++i) {
    typings[i](true);
    EXPECT_TRUE(r.work.typed()) << i;
    typings[i](false);
    EXPECT_FALSE(r.work.typed()) << i;
  }
  r.name.setText(QStringLiteral("Jones"));
  r.work.forget();
  EXPECT_FALSE(r.work.typed());
}

// Another record over typed work is asked first, No the default; nothing typed, nothing asked.
TEST(UnsavedWork, AnotherRecordOverTypedWorkIsAskedNoKeepingIt) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  Record r;
  r.work.markShown();
  EXPECT_TRUE(r.work.mayReplace());
  EXPECT_TRUE(prompter.prompts().empty());

  r.name.setText(QStringLiteral("Smith"));
  EXPECT_FALSE(r.work.mayReplace());  // no answer queued: the default
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.last().text, UnsavedWork::question());
  EXPECT_EQ(prompter.last().buttons, Buttons::YesNo);
  EXPECT_EQ(prompter.last().defaultButton, DefaultButton::Second);
  prompter.queueAnswer(Answer::Yes);
  EXPECT_TRUE(r.work.mayReplace());
  EXPECT_TRUE(UnsavedWork::mayReplace(false));
  EXPECT_EQ(prompter.prompts().size(), 2u);
}
