// Which texts of a note are handed to the shell as links, and with what in
// front: web and mail addresses only, never a path or another scheme.
#include "shell/linktarget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LinkCase {
    const char* text;
    const char* prefix; // nullptr: not opened
};

const LinkCase kLinkCases[] = {
    {"http://example.org/page", ""},
    {"https://example.org/", ""},
    {"ftp://files.example.org/a.zip", ""},
    {"mailto:someone@example.org", ""},
    {"HTTP://EXAMPLE.ORG", ""},
    {"Https://Example.org", ""},
    {"MAILTO:someone@example.org", ""},
    {"http://example.org and the rest of the line", ""},
    {"www.example.org", "http://"},
    {"WWW.Example.org/x", "http://"},
    {"www.", "http://"},
    {"", nullptr},
    {"see http://example.org", nullptr},
    {"C:\\Windows\\system32\\cmd.exe", nullptr},
    {"\\\\host\\share\\tool.exe", nullptr},
    {"file:///C:/Windows/notepad.exe", nullptr},
    {"javascript:alert(1)", nullptr},
    {"notepad.exe", nullptr},
    {"http:/example.org", nullptr},
    {"http:", nullptr},
    {"https:/", nullptr},
    {"ftp:example.org", nullptr},
    {"mailto", nullptr},
    {"www", nullptr},
    {"wwww.example.org", nullptr},
    {"example.org", nullptr},
};

TEST(LinkPrefix, OpensOnlyWebAndMailAddresses)
{
    for (const LinkCase& c : kLinkCases) {
        const char* prefix = LinkPrefix(c.text);
        if (!c.prefix)
            EXPECT_EQ(prefix, nullptr) << c.text;
        else if (!prefix)
            ADD_FAILURE() << c.text << " is not opened";
        else
            EXPECT_EQ(std::string(prefix), c.prefix) << c.text;
    }
}

} // namespace
