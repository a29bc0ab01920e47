#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/report/ReportError.h"

namespace qv::report {

namespace {

struct Attribute {
  QString name;   // lower case
  QString value;  // empty for a flag
  bool hasValue = false;
};

struct Statement {
  int line = 0;
  QString keyword;  // lower case
  QStringList words;
  std::vector<Attribute> attributes;
  QString body;  // after ":"
  bool hasBody = false;
};

class TemplateReader {
 public:
  TemplateReader(const QString& text, const QString& fileName) : text_(text) {
    t_.fileName = fileName;
  }

  ReportTemplate read() {
    const QStringList raw = text_.split(u'\n');
    QString pending;
    int pendingLine = 0;
    for (int i = 0; i < raw.size(); ++i) {
      QString line = raw[i];
      if (line.endsWith(u'\r')) line.chop(1);
      if (pending.isEmpty()) pendingLine = i + 1;
      // A line ending in a blank and "\" goes on on the next line.
      if (line.endsWith(QStringLiteral(" \\"))) {
        pending += line.left(line.size() - 1);
        continue;
      }
      pending += line;
      const QString whole = pending.trimmed();
      pending.clear();
      if (whole.isEmpty() || whole.startsWith(u'#')) continue;
      statement(split(whole, pendingLine));
    }
    if (!pending.trimmed().isEmpty()) statement(split(pending.trimmed(), pendingLine));
    finish();
    return std::move(t_);
  }

 private:
  [[noreturn]] void fail(int line, const QString& message) const {
    throw ReportError(err::TemplateNotFound, QStringLiteral("Report template \"%1\", line %2: %3")
                                                 .arg(t_.fileName)
                                                 .arg(line)
                                                 .arg(message)
                                                 .toStdString());
  }

  ExprPtr formula(int line, const QString& text) const {
    try {
      return parseExpression(text);
    } catch (const FormulaError& e) {
      throw ReportError(err::FormulaError,
                        QStringLiteral("Report template \"%1\", line %2, at character %3 of "
                                       "\"%4\": %5")
                            .arg(t_.fileName)
                            .arg(line)
                            .arg(e.position())
                            .arg(text, e.message())
                            .toStdString());
    }
  }

  Statement split(const QString& s, int line) const {
    Statement st;
    st.line = line;
    qsizetype i = 0;
    auto skipBlanks = [&] {
      while (i < s.size() && s[i].isSpace()) ++i;
    };
    auto word = [&] {
      qsizetype start = i;
      while (i < s.size() && !s[i].isSpace() && s[i] != u'=' && s[i] != u':') ++i;
      return s.mid(start, i - start);
    };
    st.keyword = word().toLower();
    if (st.keyword == u"formula") {
      // Formula Name = expression
      const qsizetype eq = s.indexOf(u'=', i);
      if (eq < 0) fail(line, QStringLiteral("a formula is written: Formula Name = formula"));
      st.words << s.mid(i, eq - i).trimmed();
      st.body = s.mid(eq + 1).trimmed();
      st.hasBody = true;
      return st;
    }
    for (;;) {
      skipBlanks();
      if (i >= s.size()) break;
      if (s[i] == u':') {
        st.body = s.mid(i + 1).trimmed();
        st.hasBody = true;
        break;
      }
      const QString name = word();
      if (name.isEmpty()) fail(line, QStringLiteral("unexpected \"%1\"").arg(s[i]));
      if (i < s.size() && s[i] == u'=') {
        ++i;
        Attribute a{name.toLower(), {}, true};
        if (i < s.size() && s[i] == u'"') {
          ++i;
          for (;;) {
            if (i >= s.size())
              fail(line, QStringLiteral("the value of %1 is not closed by \"").arg(name));
            if (s[i] == u'"') {
              if (i + 1 < s.size() && s[i + 1] == u'"') {
                a.value += u'"';
                i += 2;
                continue;
              }
              ++i;
              break;
            }
            a.value += s[i++];
          }
        } else {
          qsizetype start = i;
          while (i < s.size() && !s[i].isSpace()) ++i;
          a.value = s.mid(start, i - start);
        }
        st.attributes.push_back(a);
      } else {
        st.words << name;
      }
    }
    return st;
  }

  int number(const Statement& st, const Attribute& a) const {
    bool ok = false;
    const int v = a.value.toInt(&ok);
    if (!ok || v < 0)
      fail(st.line,
           QStringLiteral("%1 must be a whole number of twips, not \"%2\"").arg(a.name, a.value));
    return v;
  }

  bool fontAttribute(const Statement& st, const Attribute& a, ReportFont& font) const {
    if (a.name == u"font" && a.hasValue) {
      font.name = a.value;
    } else if (a.name == u"size" && a.hasValue) {
      bool ok = false;
      font.size = a.value.toDouble(&ok);
      if (!ok || font.size <= 0) fail(st.line, QStringLiteral("size must be a number of points"));
    } else if (a.name == u"bold" && !a.hasValue) {
      font.bold = true;
    } else if (a.name == u"italic" && !a.hasValue) {
      font.italic = true;
    } else {
      return false;
    }
    return true;
  }

  [[noreturn]] void unknownSetting(const Statement& st, const Attribute& a) const {
    fail(st.line, QStringLiteral("unknown setting \"%1\" of %2").arg(a.name, st.keyword));
  }

  void noWords(const Statement& st) const {
    if (!st.words.isEmpty())
      fail(st.line, QStringLiteral("unexpected \"%1\"").arg(st.words.first()));
  }

  QString requiredBody(const Statement& st) const {
    if (!st.hasBody || st.body.isEmpty())
      fail(st.line, QStringLiteral("%1 needs \": \" and its text").arg(st.keyword));
    return st.body;
  }

  void statement(Statement st) {
    const QString& k = st.keyword;
    // Words after the statement's own (a section's kind, a total's name and kind) are flags.
    const int own = k == u"section"                                      ? 1
                    : k == u"total"                                      ? 2
                    : (k == u"group" || k == u"sort" || k == u"formula") ? 1000
                                                                         : 0;
    while (st.words.size() > own)
      st.attributes.push_back({st.words.takeLast().toLower(), {}, false});
    if (k == u"report") return reportLine(st);
    if (k == u"page") return pageLine(st);
    if (k == u"font") {
      noWords(st);
      for (const auto& a : st.attributes) {
        Attribute named = a;
        if (named.name == u"name") named.name = QStringLiteral("font");
        if (!fontAttribute(st, named, t_.font)) unknownSetting(st, a);
      }
      return;
    }
    if (k == u"source") {
      noWords(st);
      if (!t_.source.isEmpty()) fail(st.line, QStringLiteral("a second Source"));
      t_.source = requiredBody(st);
      t_.sourceLine = st.line;
      return;
    }
    if (k == u"filter") {
      noWords(st);
      TemplateFilter f;
      f.text = requiredBody(st);
      f.line = st.line;
      f.expr = formula(st.line, f.text);
      t_.filters.push_back(std::move(f));
      return;
    }
    if (k == u"group" || k == u"sort") return keyLine(st, k == u"group" ? t_.groups : t_.sorts);
    if (k == u"formula") return formulaLine(st);
    if (k == u"total") return totalLine(st);
    if (k == u"section") return sectionLine(st);
    if (k == u"text" || k == u"field" || k == u"sum" || k == u"count" || k == u"minimum" ||
        k == u"maximum" || k == u"average" || k == u"line" || k == u"box")
      return objectLine(st);
    fail(st.line, QStringLiteral("unknown statement \"%1\"").arg(st.keyword));
  }

  void reportLine(const Statement& st) {
    noWords(st);
    for (const auto& a : st.attributes) {
      if (a.name == u"title")
        t_.title = a.value;
      else
        unknownSetting(st, a);
    }
  }

  void pageLine(const Statement& st) {
    noWords(st);
    for (const auto& a : st.attributes) {
      if (a.name == u"size") {
        const QString v = a.value.toLower();
        if (v == u"letter")
          t_.pageWidth = 12240, t_.pageHeight = 15840;
        else if (v == u"legal")
          t_.pageWidth = 12240, t_.pageHeight = 20160;
        else if (v == u"a4")
          t_.pageWidth = 11906, t_.pageHeight = 16838;
        else
          fail(st.line, QStringLiteral("page size Letter, Legal or A4, not \"%1\"").arg(a.value));
      } else if (a.name == u"orientation") {
        const QString v = a.value.toLower();
        if (v == u"portrait")
          t_.landscape = false;
        else if (v == u"landscape")
          t_.landscape = true;
        else
          fail(st.line,
               QStringLiteral("orientation Portrait or Landscape, not \"%1\"").arg(a.value));
      } else if (a.name == u"margins") {
        const QStringList parts = a.value.split(u',');
        std::vector<int> m;
        for (const QString& p : parts) {
          bool ok = false;
          const int v = p.trimmed().toInt(&ok);
          if (!ok || v < 0)
            fail(st.line, QStringLiteral("margins are twips: left,top,right,bottom"));
          m.push_back(v);
        }
        if (m.size() == 1) m = {m[0], m[0], m[0], m[0]};
        if (m.size() != 4)
          fail(st.line, QStringLiteral("margins are twips: left,top,right,bottom"));
        t_.marginLeft = m[0], t_.marginTop = m[1], t_.marginRight = m[2], t_.marginBottom = m[3];
      } else {
        unknownSetting(st, a);
      }
    }
  }

  void keyLine(const Statement& st, std::vector<TemplateKey>& keys) {
    TemplateKey key;
    key.line = st.line;
    for (const QString& w : st.words) {
      if (w.compare(u"descending", Qt::CaseInsensitive) == 0)
        key.descending = true;
      else if (w.compare(u"ascending", Qt::CaseInsensitive) != 0)
        fail(st.line, QStringLiteral("unexpected \"%1\"").arg(w));
    }
    for (const auto& a : st.attributes) unknownSetting(st, a);
    key.expr = formula(st.line, requiredBody(st));
    keys.push_back(std::move(key));
  }

  static bool validName(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name)
      if (!c.isLetterOrNumber() && c != u'_') return false;
    return true;
  }

  void formulaLine(const Statement& st) {
    const QString name = st.words.value(0);
    if (!validName(name)) fail(st.line, QStringLiteral("\"%1\" is not a formula name").arg(name));
    if (t_.formulaIndex(name) >= 0) fail(st.line, QStringLiteral("a second formula %1").arg(name));
    TemplateFormula f;
    f.name = name;
    f.text = requiredBody(st);
    f.line = st.line;
    f.expr = formula(st.line, f.text);
    t_.formulas.push_back(std::move(f));
  }

  static bool summaryKind(const QString& word, SummaryKind& kind) {
    const QString w = word.toLower();
    if (w == u"sum")
      kind = SummaryKind::Sum;
    else if (w == u"count")
      kind = SummaryKind::Count;
    else if (w == u"minimum" || w == u"min")
      kind = SummaryKind::Minimum;
    else if (w == u"maximum" || w == u"max")
      kind = SummaryKind::Maximum;
    else if (w == u"average")
      kind = SummaryKind::Average;
    else
      return false;
    return true;
  }

  void totalLine(const Statement& st) {
    if (st.words.size() != 2)
      fail(st.line,
           QStringLiteral("a total is written: Total Name Sum|Count|Minimum|Maximum|Average "
                          "[reset=...] : formula"));
    TemplateTotal total;
    total.name = st.words[0];
    total.line = st.line;
    if (!validName(total.name))
      fail(st.line, QStringLiteral("\"%1\" is not a total name").arg(total.name));
    if (t_.totalIndex(total.name) >= 0)
      fail(st.line, QStringLiteral("a second total %1").arg(total.name));
    if (!summaryKind(st.words[1], total.kind))
      fail(
          st.line,
          QStringLiteral("\"%1\" is not Sum, Count, Minimum, Maximum or Average").arg(st.words[1]));
    for (const auto& a : st.attributes) {
      if (a.name != u"reset" || !a.hasValue) unknownSetting(st, a);
      const QString v = a.value.toLower();
      if (v == u"never" || v == u"report")
        total.resetLevel = 0;
      else if (v == u"page")
        total.resetLevel = -1;
      else if (v.startsWith(u"group") && v.mid(5).toInt() > 0)
        total.resetLevel = v.mid(5).toInt();
      else
        fail(st.line, QStringLiteral("reset is Never, Page or GroupN, not \"%1\"").arg(a.value));
    }
    total.expr = formula(st.line, requiredBody(st));
    t_.totals.push_back(std::move(total));
  }

  void sectionLine(const Statement& st) {
    if (st.words.size() != 1)
      fail(st.line, QStringLiteral("a section is written: Section Detail height=240"));
    TemplateSection s;
    s.line = st.line;
    const QString w = st.words[0];
    const QString lw = w.toLower();
    using K = TemplateSection::Kind;
    struct Named {
      const char* name;
      K kind;
      bool grouped;
    };
    static const Named names[] = {
        {"reportheader", K::ReportHeader, false}, {"pageheader", K::PageHeader, false},
        {"groupheader", K::GroupHeader, true},    {"detail", K::Detail, false},
        {"groupfooter", K::GroupFooter, true},    {"pagefooter", K::PageFooter, false},
        {"reportfooter", K::ReportFooter, false}};
    bool found = false;
    for (const Named& n : names) {
      const QString base = QLatin1String(n.name);
      if (n.grouped ? lw.startsWith(base) : lw == base) {
        s.kind = n.kind;
        if (n.grouped) {
          bool ok = false;
          s.level = lw.mid(base.size()).toInt(&ok);
          if (!ok || s.level < 1)
            fail(st.line, QStringLiteral("\"%1\" needs its group level: %2")
                              .arg(w, w.left(base.size()) + u'1'));
        }
        found = true;
        break;
      }
    }
    if (!found) fail(st.line, QStringLiteral("unknown section \"%1\"").arg(w));
    static const char* const shown[] = {"ReportHeader", "PageHeader", "GroupHeader", "Detail",
                                        "GroupFooter",  "PageFooter", "ReportFooter"};
    s.name = QLatin1String(shown[static_cast<int>(s.kind)]) +
             (s.level ? QString::number(s.level) : QString());
    for (const auto& a : st.attributes) {
      if (a.name == u"height" && a.hasValue)
        s.height = number(st, a);
      else if (a.name == u"suppress" && a.hasValue)
        s.suppress = formula(st.line, a.value);
      else if (a.name == u"suppress")
        s.suppressAlways = true;
      else if (a.name == u"newpagebefore" && !a.hasValue)
        s.newPageBefore = true;
      else if (a.name == u"newpageafter" && !a.hasValue)
        s.newPageAfter = true;
      else if (a.name == u"repeat" && !a.hasValue && s.kind == K::GroupHeader)
        s.repeat = true;
      else
        unknownSetting(st, a);
    }
    t_.sections.push_back(std::move(s));
  }

  void objectLine(const Statement& st) {
    if (t_.sections.empty())
      fail(st.line, QStringLiteral("%1 before the first Section").arg(st.keyword));
    noWords(st);
    TemplateSection& section = t_.sections.back();
    TemplateObject o;
    o.line = st.line;
    o.font = t_.font;
    o.height = std::min(240, section.height);
    const QString& k = st.keyword;
    using K = TemplateObject::Kind;
    if (k == u"text")
      o.kind = K::Text;
    else if (k == u"field")
      o.kind = K::Field;
    else if (k == u"line")
      o.kind = K::Line, o.height = 0;
    else if (k == u"box")
      o.kind = K::Box;
    else
      o.kind = K::Summary, summaryKind(k, o.summary);
    for (const auto& a : st.attributes) {
      if (a.name == u"x" && a.hasValue)
        o.x = number(st, a);
      else if (a.name == u"y" && a.hasValue)
        o.y = number(st, a);
      else if ((a.name == u"w" || a.name == u"width") && a.hasValue)
        o.width = number(st, a);
      else if ((a.name == u"h" || a.name == u"height") && a.hasValue)
        o.height = number(st, a);
      else if (a.name == u"align" && a.hasValue) {
        const QString v = a.value.toLower();
        if (v == u"left")
          o.align = Align::Left;
        else if (v == u"right")
          o.align = Align::Right;
        else if (v == u"center" || v == u"centre")
          o.align = Align::Center;
        else
          fail(st.line, QStringLiteral("align is Left, Center or Right, not \"%1\"").arg(a.value));
      } else if (a.name == u"format" && a.hasValue)
        o.format = a.value;
      else if (a.name == u"suppress" && a.hasValue)
        o.suppress = formula(st.line, a.value);
      else if (a.name == u"suppress")
        o.suppressAlways = true;
      else if (!fontAttribute(st, a, o.font))
        unknownSetting(st, a);
    }
    if (o.kind == K::Text) {
      o.text = st.body;
      if (o.text.size() >= 2 && o.text.startsWith(u'"') && o.text.endsWith(u'"'))
        o.text =
            o.text.mid(1, o.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else if (o.kind == K::Field || o.kind == K::Summary) {
      o.text = requiredBody(st);
      o.expr = formula(st.line, o.text);
    } else if (st.hasBody) {
      fail(st.line, QStringLiteral("%1 takes no text").arg(k));
    }
    if (o.y + o.height > section.height)
      fail(st.line, QStringLiteral("the %1 reaches below its section (y + h > %2)")
                        .arg(k)
                        .arg(section.height));
    section.objects.push_back(std::move(o));
  }

  void finish() {
    for (const TemplateSection& s : t_.sections)
      if (s.level > static_cast<int>(t_.groups.size()))
        fail(s.line, QStringLiteral("%1 has no Group line of level %2").arg(s.name).arg(s.level));
    for (const TemplateTotal& total : t_.totals)
      if (total.resetLevel > static_cast<int>(t_.groups.size()))
        fail(total.line, QStringLiteral("the template has no group %1").arg(total.resetLevel));
    if (t_.landscape) std::swap(t_.pageWidth, t_.pageHeight);
    if (t_.pageHeight - t_.marginTop - t_.marginBottom <= 0 ||
        t_.pageWidth - t_.marginLeft - t_.marginRight <= 0)
      fail(1, QStringLiteral("the margins leave no room on the page"));
    // An empty template (or one of settings only) would print a blank page as if it worked.
    if (t_.sections.empty()) fail(1, QStringLiteral("the template has no section to print"));
  }

  const QString& text_;
  ReportTemplate t_;
};

}  // namespace

int ReportTemplate::formulaIndex(const QString& name) const {
  for (size_t i = 0; i < formulas.size(); ++i)
    if (formulas[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int ReportTemplate::totalIndex(const QString& name) const {
  for (size_t i = 0; i < totals.size(); ++i)
    if (totals[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

ReportTemplate parseTemplate(const QString& text, const QString& fileName) {
  return TemplateReader(text, fileName).read();
}

ReportTemplate loadTemplate(const QString& path) {
  QFile file(path);
  const QString name = QFileInfo(path).fileName();
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw ReportError(err::TemplateNotFound,
                      QStringLiteral("Report template \"%1\" not found or cannot be opened.")
                          .arg(path)
                          .toStdString());
  return parseTemplate(QString::fromUtf8(file.readAll()), name);
}

}  // namespace qv::report
