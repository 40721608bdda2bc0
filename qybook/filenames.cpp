// Safe and unique names for an export.
#include "filenames.h"

#include "codepage.h"

namespace {

bool RefusedByWindows(unsigned char c)
{
    static const std::string_view kRefused = "<>:\"/\\|?*";
    return c < 0x20 || c == 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos;
}

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (also with the
// superscript digits 1, 2 and 3), whatever follows a dot and in any case.
bool IsDeviceName(std::string_view name)
{
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const std::set<std::string> kDevices = {"CON", "PRN", "AUX", "NUL"};
    if (kDevices.count(base))
        return true;
    if (base.size() != 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0))
        return false;
    unsigned char digit = static_cast<unsigned char>(base[3]);
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

} // namespace

// Only one-byte characters are changed: the trail byte of a two-byte one may
// be a backslash or a bar.
std::string FolderNames::SafeBase(std::string_view title) const
{
    const TextFold& characters = page_->Exact();
    std::string whole(title);
    std::string base =
        whole.substr(0, CutToCharacters(whole.c_str(), kLongestNameTitle, characters));
    size_t lastSingle = std::string::npos; // where the trailing one-byte characters begin
    for (size_t at = 0; at < base.size();) {
        size_t size = CharacterSize(characters, reinterpret_cast<const unsigned char*>(&base[at]));
        if (size == 1 && RefusedByWindows(static_cast<unsigned char>(base[at])))
            base[at] = '_';
        bool trailing = size == 1 && (base[at] == '.' || base[at] == ' ');
        if (!trailing)
            lastSingle = std::string::npos;
        else if (lastSingle == std::string::npos)
            lastSingle = at;
        at += size;
    }
    for (size_t at = lastSingle; at < base.size(); at++)
        base[at] = '_';
    if (base.empty())
        base = "_";
    if (base[0] == '.' || IsDeviceName(base))
        base.insert(0, "_");
    return base;
}

std::string FolderNames::Folded(std::string_view name) const
{
    std::string folded(name);
    FoldText(folded.data(), page_->Upper());
    return folded;
}

void FolderNames::Reserve(std::string_view name)
{
    folded_.insert(Folded(name));
}

void FolderNames::Offer(std::string_view name)
{
    offered_.insert(Folded(name));
}

bool FolderNames::Taken(const std::string& name, bool folder) const
{
    std::string folded = Folded(name);
    return folded_.count(folded) != 0 || (!folder && offered_.count(folded) != 0);
}

std::string FolderNames::Take(std::string_view title, std::string_view extension, bool* again)
{
    bool folder = extension.empty();
    std::string base = SafeBase(title);
    std::string name = base + std::string(extension);
    for (int number = 2; Taken(name, folder); number++)
        name = base + " (" + std::to_string(number) + ")" + std::string(extension);
    if (again)
        *again = offered_.erase(Folded(name)) != 0;
    Reserve(name);
    return name;
}

bool IsNameInFolder(std::string_view name)
{
    // Windows drops a trailing dot or space: "notes.txt." is "notes.txt" there.
    return !name.empty() && name.back() != '.' && name.back() != ' ' && !IsDeviceName(name) &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
