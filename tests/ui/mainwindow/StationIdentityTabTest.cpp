/*
 * Drives the station identity tab as an administrator and checks both what it shows and what
 * reaches the database. Texts go into the department and line code fields, the confirm button is
 * clicked, and the outcome is read from the message box, the SETTING row and the restart hint. The
 * answerer has to exist before the click, because the click raises the box it records.
 */
#include "WindowFixture.h"

#include "ModalAnswerer.h"

#include "ui/mainwindow/StationIdentityTab.h"
#include "ui/settings/SettingsTexts.h"
#include "ui/settings/StationIdentity.h"

#include <QLabel>

namespace {

namespace texts = ui::settings::texts;

class StationIdentityTabTest : public fixture::WindowTest {
protected:
    // Builds an entry as the answerer records it, title and text joined by a bar. Refusals are
    // expected under the same title as a successful save.
    QString notice(const char* text) const {
        return QString::fromUtf8(texts::kSavedTitle) + QLatin1Char('|') + QString::fromUtf8(text);
    }
};

TEST_F(StationIdentityTabTest, construction_appliesPlaceholderValidatorAndPageNote) {
    loginAsAdministrator();
    EXPECT_EQ(child<QLineEdit>("edit_department")->placeholderText(),
              QString::fromUtf8(texts::kDepartmentPlaceholder));
    EXPECT_EQ(child<QLabel>("lb_PageNote")->text(), QString::fromUtf8(texts::kPageNote));
    auto* code = child<QLineEdit>("edit_linecode");
    code->clear();
    // Typed key by key so the validator judges each character: a and B enter, 1 and 2 are dropped
    // as digits, and c finds both places taken.
    QTest::keyClicks(code, QStringLiteral("a1B2c"));
    EXPECT_EQ(code->text(), QStringLiteral("aB"));
}

// "设置" stores both fields in the SETTING row; the new line code waits for the next start.
TEST_F(StationIdentityTabTest, apply_savesTheRowOrRefusesAHalfTypedLineCode) {
    const struct {
        const char* label;
        const char* department;
        const char* lineCode;
        const char* message;
        const char* storedDepartment;
        const char* storedLineCode;
    } cases[] = {
        {"new identity", "东城检测站", "AB", texts::kSavedText, "东城检测站", "AB"},
        {"department only, stored code kept", "西城检测站", "01", texts::kSavedText, "西城检测站",
         "01"},
        {"one letter", "南城检测站", "A", ui::mainwindow::kLineCodeRefusedText, "XX检测站", "01"},
        {"no code", "南城检测站", "", ui::mainwindow::kLineCodeRefusedText, "XX检测站", "01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the same row, so a refused one must leave both columns at these
        // values, the department included.
        ASSERT_TRUE(exec(QStringLiteral(
            "update SETTING set dept = 'XX检测站', linecode = '01' where id = '2014'")));
        loginAsAdministrator();
        window_ = makeWindow();
        child<QLineEdit>("edit_department")->setText(QString::fromUtf8(c.department));
        // setText bypasses the validator's filtering, which lets the digits of 01 into the field.
        child<QLineEdit>("edit_linecode")->setText(QString::fromUtf8(c.lineCode));
        fixture::ModalAnswerer answerer;
        child<QPushButton>("btnTab2_confirm")->click();
        EXPECT_EQ(answerer.asked(), QStringList{notice(c.message)});
        const auto row = ui::settings::readStationIdentity();
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->department, QString::fromUtf8(c.storedDepartment));
        EXPECT_EQ(row->lineCode, QString::fromUtf8(c.storedLineCode));
    }
}

TEST_F(StationIdentityTabTest, newLineCode_isNamedInTheRestartHint) {
    loginAsAdministrator();
    child<QLineEdit>("edit_linecode")->setText(QStringLiteral("CD"));
    fixture::ModalAnswerer answerer;
    child<QPushButton>("btnTab2_confirm")->click();
    EXPECT_TRUE(child<QLabel>("lb_RestartHint")->text().contains(QStringLiteral("检测线代号")))
        << child<QLabel>("lb_RestartHint")->text().toStdString();
}

} // namespace
