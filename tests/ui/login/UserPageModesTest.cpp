/*
 * Checks how the texts of the user page's choice boxes become field states, with no page or
 * database involved. A mode text is first turned into a UserPageMode and that into its field
 * states; a search text gives its field states in one step. Both lookups return an optional, which
 * is empty for a text they don't know.
 */
#include "ui/login/UserPageModes.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace ui::login;

struct ModeCase {
    const char* text;
    UserPageMode mode;
    bool id;
    bool details;
    bool search;
};

// Names the case in test output and in CTest.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode" << static_cast<int>(c.mode);
}

class UserPageModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(UserPageModeTest, modeText_setsItsFieldStates) {
    const ModeCase& c = GetParam();
    const std::optional<UserPageMode> mode = userPageModeFromText(QString::fromUtf8(c.text));
    // A failed lookup ends the test here, before the empty optional is dereferenced.
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(*mode, c.mode);
    const ModeFieldStates s = fieldStatesFor(*mode);
    EXPECT_EQ(s.id, c.id);
    EXPECT_EQ(s.details, c.details);
    EXPECT_EQ(s.searchVisible, c.search);
}

// Modify is the one mode that closes the id field, and Query the one that shows the search; Delete
// needs the id alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, UserPageModeTest,
    ::testing::Values(ModeCase{"添加用户", UserPageMode::Add, true, true, false},
                      ModeCase{"删除用户", UserPageMode::Delete, true, false, false},
                      ModeCase{"修改用户", UserPageMode::Modify, false, true, false},
                      ModeCase{"查询用户", UserPageMode::Query, true, false, true}),
    fixture::CaseName());

struct FindCase {
    const char* text;
    bool id;
    bool name;
    bool role;
};

// Names the case in test output and in CTest.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << (c.id ? "id" : c.name ? "name" : "role");
}

class FindChoiceTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindChoiceTest, searchChoice_enablesOnlyItsField) {
    const FindCase& c = GetParam();
    const std::optional<FindFieldStates> s = findFieldStatesFor(QString::fromUtf8(c.text));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->id, c.id);
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->role, c.role);
}

// The two role choices open the same field, so four texts give three distinct states.
INSTANTIATE_TEST_SUITE_P(Choices, FindChoiceTest,
                         ::testing::Values(FindCase{"用户ID", true, false, false},
                                           FindCase{"用户名", false, true, false},
                                           FindCase{"权限：管理员", false, false, true},
                                           FindCase{"权限：普通用户", false, false, true}),
                         fixture::CaseName());

TEST(UserPageModes, unknownTexts_areNoModeAndNoChoice) {
    // "添加" and "用户" are parts of known texts, so a match on a prefix or a fragment would fail
    // here; the whole text has to be equal.
    for (const char* t : {"", "添加", "用户", "DROP TABLE USERS"}) {
        EXPECT_FALSE(userPageModeFromText(QString::fromUtf8(t)).has_value()) << t;
        EXPECT_FALSE(findFieldStatesFor(QString::fromUtf8(t)).has_value()) << t;
    }
}

} // namespace
