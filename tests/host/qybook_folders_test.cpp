// qybook export --force and import keep to the folder they are given: export
// removes only what its own index lists, import reads only names inside the
// folder and each real folder once, however links lead back.
#include "qybookrun.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

// A book whose titles begin with a dot, or become a name that does.
MemoryBook DottedBook()
{
    // The last number of each entry is its depth, so the note ".git" lies under ".config" and
    // "HEAD" under the section ".git". Export is expected to put an underscore before each leading
    // dot: "..?x" first becomes ".._x" and then "_.._x.md", and the lone dot becomes "_.md".
    return MemoryBook{"Dots",
                      "",
                      {{kEntrySection, ".config", "settings", 0},
                       {kEntryNote, ".git", "a note named like the folder", 1},
                       {kEntryNote, "..?x", "becomes .._x", 0},
                       {kEntrySection, ".git", "", 0},
                       {kEntryNote, "HEAD", "not a work tree's", 1},
                       {kEntryNote, ".", "a lone dot", 0}}};
}

class QybookFoldersTest : public QybookTest {
  protected:
    // Makes the parents too, and does nothing when the folder is already there, so a case may ask
    // for "out/Beds" without knowing whether "out" exists.
    void MakeFolder(const std::string& name) const
    {
        fs::create_directories(folder_ / name);
    }
    // The name is the link and the target is where it leads, the reverse of create_symlink's
    // order. A relative target is stored as it stands and resolved from the folder that holds the
    // link, not from the test's folder. The target need not exist.
    void Link(const std::string& name, const std::string& target) const
    {
        fs::create_symlink(target, folder_ / name);
    }
};

TEST_F(QybookFoldersTest, ExportForceReplacesOnlyWhatTheEarlierExportListed)
{
    struct Case {
        const char* name;
        std::function<void()> prepare; // "out" is the folder, "victim" lies beside it
        const char* book;              // exported with --force
        int status;
        const char* message;             // in what qybook says on standard error
        std::vector<const char*> stay;   // names below the test's folder, with what they hold
        std::vector<const char*> exist;  // names that are there after the export
        std::vector<const char*> absent; // names that are gone after it
        // Null where the case does not import the folder again.
        const MemoryBook* back;          // what an import of the folder gives then
    };
    WriteBook("garden.qy", GardenBook());
    WriteBook("dots.qy", DottedBook());
    MemoryBook edited = GardenBook();
    edited.entries.erase(edited.entries.begin() + 1); // Carrots goes
    WriteBook("edited.qy", edited);
    const MemoryBook dotted = DottedBook();
    // The edited book with what the user added after the export: the added
    // come after the listed, sections before notes.
    MemoryBook added = edited;
    // Position 3 lies between Basil and Tools, because Carrots is already gone: Beds, Herbs,
    // Basil, Tools. At depth 1 the new note is therefore the last child of Beds, after the section
    // Herbs.
    added.entries.insert(added.entries.begin() + 3, {kEntryNote, "Added", "mine", 1});
    added.entries.push_back({kEntrySection, "Letters", "", 0});
    added.entries.push_back({kEntryNote, "To Ann", "mine", 1});
    added.entries.push_back({kEntryNote, "Mine", "mine", 0});
    // Gives back a function instead of exporting at once, so a case can use it as its whole
    // preparation or call it as the first step of a longer one. A failed ASSERT_EQ in it leaves
    // only this inner function; the case then goes on.
    auto exported = [this](const char* book) {
        return [this, book] {
            ASSERT_EQ(Run({"export", Path(book), "--to", Path("out")}).status, 0);
        };
    };
    // Writes an index by hand whose frame is well formed, so that a refusal comes from the items
    // pasted into it. The items must already be valid JSON.
    auto index = [this](const std::string& items) {
        MakeFolder("out");
        Write("out/qybook-index.json",
              R"({"qybook":1,"codePage":"windows-1252","format":"md","name":"x","items":[)" +
                  items + "]}");
    };
    const std::vector<Case> cases = {
        {"the user's added file and folder stay",
         [&] {
             // The export has to come first: its index lists Carrots.md but none of the files
             // written after it. The forced export of the edited book then removes Carrots.md and
             // must leave the others.
             exported("garden.qy")();
             Write("out/Mine.txt", "mine");
             MakeFolder("out/Letters");
             Write("out/Letters/To Ann.md", "mine");
             Write("out/Beds/Added.md", "mine");
         },
         "edited.qy",
         0,
         "",
         {"out/Mine.txt", "out/Letters/To Ann.md", "out/Beds/Added.md"},
         {"out/Beds/Herbs/Basil.md", "out/Tools.md", "out/Beds/_description.md"},
         {"out/Beds/Carrots.md"},
         &added},
        {"a note takes no name the user's file has",
         [&] {
             // The edited book has no Carrots, so the index of this export does not list the
             // Carrots.md written next. The garden book does have that note, and it must move
             // aside to "Carrots (2).md".
             exported("edited.qy")();
             Write("out/Beds/Carrots.md", "mine");
         },
         "garden.qy",
         0,
         "",
         {"out/Beds/Carrots.md"},
         {"out/Beds/Carrots (2).md"},
         {},
         nullptr},
        {"an index of {} alone is not an export",
         [&] {
             // The folder looks like any user's folder that happens to hold a file of the index's
             // name. Being valid JSON is not enough for the index to give export leave to remove
             // anything.
             MakeFolder("out/Documents");
             Write("out/Documents/letter.txt", "mine");
             Write("out/qybook-index.json", "{}");
         },
         "garden.qy",
         6,
         "holds a qybook-index.json that qybook did not write; nothing in the folder was "
         "changed",
         {"out/Documents/letter.txt", "out/qybook-index.json"},
         {},
         {"out/Tools.md"},
         nullptr},
        {"an index naming ../ is refused",
         [&] { index(R"({"kind":"note","title":"t","file":"../victim/id_rsa"})"); },
         "garden.qy",
         6,
         "names \"../victim/id_rsa\", which is not a name inside its folder",
         {"victim/id_rsa"},
         {},
         {"out/Tools.md"},
         nullptr},
        {"an index naming an absolute folder is refused",
         [&] {
             // The item inside the section would lead to victim/id_rsa if the absolute folder were
             // accepted, so the file's survival shows that nothing was removed through it.
             index(R"({"kind":"section","title":"t","folder":")" + Path("victim") +
                   R"(","items":[{"kind":"note","title":"k","file":"id_rsa"}]})");
         },
         "garden.qy",
         6,
         "which is not a name inside its folder",
         {"victim/id_rsa"},
         {},
         {},
         nullptr},
        {"a listed folder turned into a link is not entered",
         [&] {
             // The index must list Beds and Beds/Carrots.md before Beds is swapped for a link. The
             // link leads to a folder with a Carrots.md of its own, which would be deleted if
             // export followed it. The new sections then go to "Beds (2)", as the link keeps its
             // name.
             exported("garden.qy")();
             fs::remove_all(folder_ / "out" / "Beds");
             Write("victim/Carrots.md", "mine");
             Link("out/Beds", Path("victim"));
         },
         "edited.qy",
         0,
         "",
         {"victim/Carrots.md", "victim/id_rsa"},
         {"out/Tools.md", "out/Beds (2)/Herbs/Basil.md"},
         {},
         nullptr},
        {"an index naming a file with a trailing dot is refused",
         [&] {
             // Windows drops a trailing dot from a file name, so there "notes.txt." would reach
             // the user's notes.txt. The name is refused as it is written, whatever the system
             // would make of it.
             index(R"({"kind":"note","title":"t","file":"notes.txt."})");
             Write("out/notes.txt", "mine");
         },
         "garden.qy",
         6,
         "names \"notes.txt.\", which is not a name inside its folder",
         {"out/notes.txt"},
         {},
         {"out/Tools.md"},
         nullptr},
        {"an index naming a folder with a trailing space is refused",
         [&] {
             // The same for a trailing space, here on a folder: "Beds " would reach the user's
             // Beds on Windows, and the listed Carrots.md in it would then count as the export's
             // own.
             index(R"({"kind":"section","title":"t","folder":"Beds ",)"
                   R"("items":[{"kind":"note","title":"k","file":"Carrots.md"}]})");
             MakeFolder("out/Beds");
             Write("out/Beds/Carrots.md", "mine");
         },
         "garden.qy",
         6,
         "names \"Beds \", which is not a name inside its folder",
         {"out/Beds/Carrots.md"},
         {},
         {"out/Tools.md"},
         nullptr},
        {"an index naming a device is refused",
         [&] { index(R"({"kind":"note","title":"t","file":"aux.md"})"); },
         "garden.qy",
         6,
         "names \"aux.md\", which is not a name inside its folder",
         {},
         {},
         {"out/Tools.md"},
         nullptr},
        {"titles beginning with a dot export under safe names, twice",
         exported("dots.qy"),
         "dots.qy",
         0,
         "",
         {},
         {"out/_.config/_.git.md", "out/_.._x.md", "out/_.git/HEAD.md", "out/_.md"},
         {"out/.git", "out/.config"},
         &dotted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without "out" and with a fresh victim. Where a case left a link in
        // "out", remove_all takes away the link and not what it leads to.
        fs::remove_all(folder_ / "out");
        fs::remove_all(folder_ / "victim");
        MakeFolder("victim");
        Write("victim/id_rsa", "mine");
        c.prepare();
        QybookRun run = Run({"export", Path(c.book), "--to", Path("out"), "--force"});
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty message is found in any text, so the cases that succeed are held to their
        // status alone here.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The user's files all hold "mine"; only the index of the {} case holds "{}", so reading
        // them back shows that they were neither removed nor written over.
        for (const char* name : c.stay)
            EXPECT_EQ(Read(name), std::string(name) == "out/qybook-index.json" ? "{}" : "mine")
                << name;
        for (const char* name : c.exist)
            EXPECT_TRUE(Exists(name)) << name;
        for (const char* name : c.absent)
            EXPECT_FALSE(Exists(name)) << name;
        if (c.back) {
            // Both options matter: back.qy may be left from an earlier case, so the import needs
            // --force. A failure here ends the whole test, as there would be no book to compare.
            ASSERT_EQ(Run({"import", Path("out"), "--to", Path("back.qy"), "--force"}).status, 0);
            EXPECT_EQ(ReadBook("back.qy"), *c.back);
        }
    }
}

TEST_F(QybookFoldersTest, ImportReadsOnlyNamesInsideTheFolderAndEachFolderOnce)
{
    struct Case {
        const char* name;
        std::function<void()> prepare; // "in" is the folder, "victim" lies beside it
        // 4 for a name or link that is refused, 3 for a file that cannot be read, 7 for a name
        // that is not UTF-8.
        int status;
        std::string message;
    };
    // Takes all fields after the format, unlike the helper of the export test, so that a case can
    // leave out the items or give a descriptionFile.
    auto index = [this](const std::string& fields) {
        Write("in/qybook-index.json",
              R"({"qybook":1,"codePage":"windows-1252","format":"md",)" + fields + "}");
    };
    // The name is pasted into JSON unescaped, so a backslash has to be doubled by the caller:
    // "sub\\\\id_rsa" in C++ is sub\\id_rsa in the index, which reads as sub\id_rsa, the form the
    // message shows.
    auto note = [&](const std::string& file) {
        index(R"("name":"x","items":[{"kind":"note","title":"t","file":")" + file + R"("}])");
    };
    auto section = [&](const std::string& folder) {
        index(R"("name":"x","items":[{"kind":"section","title":"s","folder":")" + folder +
              R"("}])");
    };
    // What qybook says of a link in the folder to a place outside it.
    auto outside = [this](const std::string& link, const std::string& target) {
        // The message names the link as the user reached it but the target with links resolved, so
        // the test's folder is made canonical in case it lies behind a link itself. Only that
        // folder is resolved, because the loop makes the victim after these texts are built.
        return Path(link) + ": leads to " + (fs::canonical(folder_) / target).string() +
               ", outside the folder imported";
    };
    const std::vector<Case> cases = {
        {"a file above the folder", [&] { note("../victim/id_rsa"); }, 4,
         "\"file\" is \"../victim/id_rsa\", which is not a name inside its folder"},
        {"a file by its absolute name", [&] { note(Path("victim/id_rsa")); }, 4,
         "which is not a name inside its folder"},
        {"a file below a separator", [&] { note("sub\\\\id_rsa"); }, 4,
         "\"file\" is \"sub\\id_rsa\", which is not a name inside its folder"},
        {"a description from above",
         [&] { index(R"("name":"x","descriptionFile":"../victim/id_rsa")"); }, 4,
         "\"descriptionFile\" is \"../victim/id_rsa\""},
        {"an absolute folder",
         [&] {
             index(R"("name":"x","items":[{"kind":"section","title":"s","folder":")" +
                   Path("victim") + R"("}])");
         },
         4, "which is not a name inside its folder"},
        {"the folder above",
         [&] { index(R"("name":"x","items":[{"kind":"section","title":"s","folder":".."}])"); }, 4,
         "\"folder\" is \"..\", which is not a name inside its folder"},
        {"two links that make a loop",
         [&] {
             // "up" leads back to "in", and "self" to "in/S". The expected text starts after the
             // path, so the case does not depend on which of the two links import meets first.
             MakeFolder("in/S");
             Link("in/S/up", "..");
             Link("in/S/self", "../S");
         },
         4, "again (a link makes a loop, or a second way in); each folder is read once"},
        {"a listed file linked outside",
         [&] {
             Link("in/notes.md", Path("victim/id_rsa"));
             note("notes.md");
         },
         4, outside("in/notes.md", "victim/id_rsa")},
        {"an unlisted file linked outside", [&] { Link("in/notes.md", Path("victim/id_rsa")); }, 4,
         outside("in/notes.md", "victim/id_rsa")},
        {"an unlisted description linked outside",
         [&] { Link("in/_description.md", Path("victim/id_rsa")); }, 4,
         outside("in/_description.md", "victim/id_rsa")},
        {"a listed folder linked outside",
         [&] {
             Link("in/ssh", Path("victim"));
             section("ssh");
         },
         4, outside("in/ssh", "victim")},
        {"an unlisted folder linked outside, below a real one",
         [&] {
             // The target is read from in/S, so two steps up reach the test's folder and then
             // victim. The link sits one level down to show that the check is made below the top
             // folder too.
             MakeFolder("in/S");
             Link("in/S/ssh", "../../victim");
         },
         4, outside("in/S/ssh", "victim")},
        {"the index linked outside",
         [&] {
             // The index outside is a valid one, so the only ground for refusing it is where the
             // link leads.
             Write("victim/qybook-index.json",
                   R"({"qybook":1,"codePage":"windows-1252","format":"md","name":"x"})");
             Link("in/qybook-index.json", Path("victim/qybook-index.json"));
         },
         4, outside("in/qybook-index.json", "victim/qybook-index.json")},
        {"a file with a trailing dot",
         [&] {
             Write("in/notes.md", "x");
             note("notes.md.");
         },
         4, "\"file\" is \"notes.md.\", which is not a name inside its folder"},
        {"a description with a trailing space",
         [&] {
             // A file of exactly this name exists, space included, so the refusal is for the name
             // and not for a missing file. The CON folder below is made for the same reason.
             Write("in/about.md ", "x");
             index(R"("name":"x","descriptionFile":"about.md ")");
         },
         4, "\"descriptionFile\" is \"about.md \", which is not a name inside its folder"},
        {"a device's name as a folder",
         [&] {
             MakeFolder("in/CON");
             section("CON");
         },
         4, "\"folder\" is \"CON\", which is not a name inside its folder"},
        {"a file that cannot be read", [&] { Link("in/gone.md", Path("nowhere")); }, 3,
         "gone.md: cannot be read"},
        {"a name that is not UTF-8", [&] { Write("in/caf\xE9.md", "x"); }, 7,
         "the title: the character at byte 3 is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_ / "in");
        fs::remove_all(folder_ / "victim");
        MakeFolder("in");
        MakeFolder("victim");
        Write("victim/id_rsa", "secret");
        c.prepare();
        // A loop of links once made this run for ever: it is ended after a while.
        QybookRun run = RunWithin(60, {"import", Path("in"), "--to", Path("new.qy")});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A failed import must not leave a book behind, not even a partial one.
        EXPECT_FALSE(Exists("new.qy"));
        // Clears a book that should not be there, so that one failing case does not make the later
        // ones fail as well.
        fs::remove(folder_ / "new.qy");
    }
}

TEST_F(QybookFoldersTest, ImportFollowsLinksThatStayInsideTheFolder)
{
    struct Case {
        const char* name;
        const char* from; // the folder imported, below the test's folder
        // The book's name is expected to be the last part of the path given, so it is "link", not
        // "in", when the folder is named by a link.
        MemoryBook book;
    };
    // A folder and a file kept under a dotted folder, which import skips,
    // and reached through links; "link" leads to "in" itself.
    MakeFolder("in/.store");
    Write("in/.store/a.md", "kept");
    // Both targets are read from "in", where the links lie. Import takes titles from the links and
    // texts from what they lead to: b.md gives a note "b" holding "kept". As .store itself is
    // skipped, Notes is the only way in and does not count as a second one.
    Link("in/Notes", ".store");
    Link("in/b.md", ".store/a.md");
    Link("link", "in");
    const std::vector<Case> cases = {
        {"links within the folder",
         "in",
         {"in",
          "",
          {{kEntrySection, "Notes", "", 0},
           {kEntryNote, "a", "kept", 1},
           {kEntryNote, "b", "kept", 0}}}},
        {"the folder named by a link",
         "link",
         {"link",
          "",
          {{kEntrySection, "Notes", "", 0},
           {kEntryNote, "a", "kept", 1},
           {kEntryNote, "b", "kept", 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write new.qy, so the second needs --force.
        QybookRun run = Run({"import", Path(c.from), "--to", Path("new.qy"), "--force"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBook("new.qy"), c.book);
    }
}

} // namespace
