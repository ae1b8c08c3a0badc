// The long form of Windows paths: plain text work, checked here on every system.
#include "core/paths.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace quinzenas::core {
namespace {

TEST(LongPathForm, AbsolutePathsTakeTheLongFormOthersStayAsTheyAre) {
    struct Case {
        std::wstring path;
        std::wstring long_form;
    } cases[] = {
        // A drive path; "/" and repeated separators as Windows reads them; "." and "..".
        {LR"(C:\obra\modelo.pptx)", LR"(\\?\C:\obra\modelo.pptx)"},
        {LR"(z:/tmp/obra/x.pptx)", LR"(\\?\z:\tmp\obra\x.pptx)"},
        {LR"(C:\obra\\sub\)", LR"(\\?\C:\obra\sub)"},
        {LR"(C:\obra\.\sub\..\x.pptx)", LR"(\\?\C:\obra\x.pptx)"},
        {LR"(C:\..\..\x)", LR"(\\?\C:\x)"},  // never above the drive
        {LR"(C:\)", LR"(\\?\C:\)"},
        {LR"(C:\Sao Joao çã\cronograma çã.xlsx)", LR"(\\?\C:\Sao Joao çã\cronograma çã.xlsx)"},
        // A share: server and share stay, the rest is resolved.
        {LR"(\\server\share\obra\x.pptx)", LR"(\\?\UNC\server\share\obra\x.pptx)"},
        {LR"(\\server\share)", LR"(\\?\UNC\server\share)"},
        {LR"(//server/share/a/../x)", LR"(\\?\UNC\server\share\x)"},
        {LR"(\\server\share\..\x)", LR"(\\?\UNC\server\share\x)"},  // never above the share
        // Already in a form the system takes as it is.
        {LR"(\\?\C:\obra\x.pptx)", LR"(\\?\C:\obra\x.pptx)"},
        {LR"(\\?\UNC\server\share\x)", LR"(\\?\UNC\server\share\x)"},
        {LR"(\\?\C:\a\..\keep)", LR"(\\?\C:\a\..\keep)"},
        {LR"(\\.\COM1)", LR"(\\.\COM1)"},
        {LR"(\??\C:\x)", LR"(\??\C:\x)"},
        // Not absolute: left to the system.
        {LR"(obra\x.pptx)", LR"(obra\x.pptx)"},
        {LR"(..\x)", LR"(..\x)"},
        {LR"(C:x.pptx)", LR"(C:x.pptx)"},
        {LR"(\obra\x)", LR"(\obra\x)"},
        {LR"(\\server)", LR"(\\server)"},
        {LR"(\\server\)", LR"(\\server\)"},
        {LR"(\\server\\share)", LR"(\\server\\share)"},
        {L"", L""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(long_path_form(cases[i].path), cases[i].long_form) << "case " << i;
    }
}

// What the planner is shown is the ordinary form, also of a path the system gave in the long one.
TEST(LongPathForm, OrdinaryFormUndoesIt) {
    const std::wstring ordinary[] = {
        LR"(C:\obra\modelo_ATUALIZADO.pptx)",
        LR"(\\server\share\obra)",
        LR"(Z:\tmp\quinzenas-e2e-x\obra)",
    };
    for (std::size_t i = 0; i < std::size(ordinary); ++i) {
        EXPECT_EQ(ordinary_path_form(long_path_form(ordinary[i])), ordinary[i]) << "case " << i;
        EXPECT_EQ(ordinary_path_form(ordinary[i]), ordinary[i]) << "case " << i;
    }
    EXPECT_EQ(ordinary_path_form(LR"(\\?\Volume{1234}\x)"), LR"(\\?\Volume{1234}\x)");
    EXPECT_EQ(ordinary_path_form(LR"(\\.\COM1)"), LR"(\\.\COM1)");
}

}  // namespace
}  // namespace quinzenas::core
