/*
 * Reads and edits the programs resource of an XScreenSaver settings file as text, keeping
 * untouched lines byte for byte. The file is split into lines, and the last programs resource is
 * located together with its backslash-continued lines. Its value is decoded character by
 * character, and each character keeps the line and columns that wrote it. Entries are the
 * newline-separated pieces of that value. Adding or removing kritz edits the raw lines at those
 * recorded positions, and Join rebuilds the text, keeping whether the file ended with a newline.
 */
#include "ProgramsList.h"

#include <algorithm>

namespace kritz::xsaver {

namespace {

constexpr std::string_view Blank = " \t";
// Aligned as the settings program writes its entries.
const std::string KritzLine = "\t\t\t\tkritz -root\t\t\t\t    \\n";

// finalNewline lets Join reproduce a file with or without a trailing newline.
struct Document {
    std::vector<std::string> lines;
    bool finalNewline = true;
};

Document Split(std::string_view text)
{
    Document doc;
    // An empty text counts as ending in a newline, so text added to an empty file ends with one.
    doc.finalNewline = text.empty() || text.ends_with('\n');
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        doc.lines.emplace_back(text.substr(0, end));
        // A last line without a newline is taken whole, and a trailing newline adds no empty line:
        // "a\nb" gives two lines with finalNewline false.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return doc;
}

std::string Join(const Document& doc)
{
    std::string text;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        text += doc.lines[i];
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            text += '\n';
    }
    return text;
}

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blank);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blank) - first + 1);
}

// An odd number of backslashes at the end: the last one joins the next line.
bool Continued(std::string_view line)
{
    // Counts the trailing backslashes. Two form an escaped backslash and do not continue the line;
    // three do.
    const std::size_t kept = line.find_last_not_of('\\');
    const std::size_t count = line.size() - (kept == std::string_view::npos ? 0 : kept + 1);
    return count % 2 == 1;
}

// The line's length without the joining backslash, covering only the columns that belong to the
// value.
std::size_t ContentEnd(std::string_view line) { return line.size() - (Continued(line) ? 1 : 0); }

// Where the value starts on a line that names the list: `programs:` as the
// settings file writes it, `*programs:` or `XScreenSaver.programs:` as the
// app-defaults file does.
std::optional<std::size_t> ProgramsValue(std::string_view line)
{
    // On a blank line find_first_not_of gives npos; capping it at the size leaves rest empty.
    std::string_view rest = line.substr(std::min(line.size(), line.find_first_not_of(Blank)));
    if (rest.starts_with('*') || rest.starts_with('.'))
        rest.remove_prefix(1);
    constexpr std::string_view Class = "XScreenSaver";
    // The class prefix is dropped only when it is followed by . or *, so "XScreenSaverX.programs:"
    // does not match.
    if (rest.starts_with(Class) && rest.size() > Class.size() && (rest[Class.size()] == '.' || rest[Class.size()] == '*'))
        rest.remove_prefix(Class.size() + 1);
    if (!rest.starts_with("programs"))
        return std::nullopt;
    // 8 is the length of "programs".
    rest.remove_prefix(8);
    // Blanks may sit between the name and the colon, as in "programs :".
    const std::size_t colon = rest.find_first_not_of(Blank);
    if (colon == std::string_view::npos || rest[colon] != ':')
        return std::nullopt;
    // rest is a suffix of line, so line.size() - rest.size() is its column. For "*programs: x"
    // that is 12 - 3 = 9, the colon, and adding 0 + 1 gives 10, the first column after it.
    return line.size() - rest.size() + colon + 1;
}

struct Resource {
    std::size_t first, last, valueStart;
};

// The last resource wins, as when the server reads the file.
std::optional<Resource> FindPrograms(const std::vector<std::string>& lines)
{
    std::optional<Resource> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t start = i;
        // i moves past the resource's continued lines, so a continuation line starting with
        // programs: is not read as a new resource. A final line ending in a backslash stops at the
        // file's end.
        while (Continued(lines[i]) && i + 1 < lines.size())
            ++i;
        // Each match overwrites found, so the last resource is the one kept.
        if (const auto value = ProgramsValue(lines[start]))
            found = Resource{start, i, *value};
    }
    return found;
}

// One character of the value once its escapes are read, and the raw
// columns [begin, end) of its line that wrote it.
struct ValueChar {
    char c;
    std::size_t line, begin, end;
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

std::vector<ValueChar> ReadValue(const std::vector<std::string>& lines, const Resource& r, std::size_t upTo)
{
    std::vector<ValueChar> value;
    for (std::size_t l = r.first; l < upTo; ++l) {
        const std::string& s = lines[l];
        const std::size_t end = ContentEnd(s);
        // The first line's value starts after the colon, and later lines start at column 0, so
        // their leading tabs belong to the value until each entry is trimmed.
        for (std::size_t c = l == r.first ? r.valueStart : 0; c < end;) {
            // A backslash in the last content column stays a literal backslash.
            if (s[c] != '\\' || c + 1 >= end) {
                value.push_back({s[c], l, c, c + 1});
                ++c;
            } else if (c + 3 < end && IsOctal(s[c + 1]) && IsOctal(s[c + 2]) && IsOctal(s[c + 3])) {
                const char octal = static_cast<char>((s[c + 1] - '0') * 64 + (s[c + 2] - '0') * 8 + (s[c + 3] - '0'));
                value.push_back({octal, l, c, c + 4});
                c += 4;
            } else {
                // Only n gets a meaning; any other escaped character stands for itself, so an
                // escaped backslash reads as one backslash.
                value.push_back({s[c + 1] == 'n' ? '\n' : s[c + 1], l, c, c + 2});
                c += 2;
            }
        }
    }
    return value;
}

// True when what was read so far ends an entry: kritz's may follow.
bool EndsEntry(const std::vector<ValueChar>& value)
{
    // Scans back to the value's last newline. Only blanks after it, or nothing at all, mean the
    // entry is closed, and an empty value also counts as closed.
    for (auto it = value.rbegin(); it != value.rend() && it->c != '\n'; ++it)
        if (Blank.find(it->c) == std::string_view::npos)
            return false;
    return true;
}

struct RawEntry {
    ProgramEntry entry;
    ValueChar start;  // its first character that is not blank
    ValueChar end;    // its separator, else its last character
};

ProgramEntry ParseEntry(std::string_view text)
{
    ProgramEntry entry;
    // A leading - marks an unchecked entry, and the rest is trimmed after it.
    if (text.starts_with('-')) {
        entry.enabled = false;
        text = Trim(text.substr(1));
    }
    if (text.starts_with('"')) {
        const std::size_t close = text.find('"', 1);
        // A leading quoted name is skipped, and an unclosed quote leaves nothing.
        text = Trim(close == std::string_view::npos ? std::string_view{} : text.substr(close + 1));
    }
    // A visual to run the program on, such as `GL:`.
    const std::string_view visual = text.substr(0, text.find_first_of(Blank));
    if (visual.ends_with(':'))
        text = Trim(text.substr(visual.size()));
    entry.command = text;
    const std::string_view word = text.substr(0, text.find_first_of(Blank));
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole word is kept;
    // "/usr/bin/kritz" gives "kritz".
    entry.program = word.substr(word.find_last_of('/') + 1);
    return entry;
}

std::vector<RawEntry> Entries(const std::vector<std::string>& lines, const Resource& r)
{
    const std::vector<ValueChar> value = ReadValue(lines, r, r.last + 1);
    std::vector<RawEntry> entries;
    std::size_t from = 0;
    // i runs one past the end so the last piece, which has no closing newline, is also taken.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i].c != '\n')
            continue;
        std::size_t first = from;
        // Only blanks are skipped, so start lands on the entry's first real character, such as the
        // - of an unchecked entry.
        while (first < i && Blank.find(value[first].c) != std::string_view::npos)
            ++first;
        if (first < i) {
            std::string text;
            for (std::size_t k = first; k < i; ++k)
                text += value[k].c;
            // end is the separating newline, or the value's last character for the final piece, so
            // erasing from start to end removes the entry together with its separator.
            entries.push_back({ParseEntry(Trim(text)), value[first], value[i < value.size() ? i : i - 1]});
        }
        from = i + 1;
    }
    return entries;
}

// Matched by the program's base name, whatever its path or arguments.
bool IsKritz(const RawEntry& e) { return e.entry.program == "kritz"; }

void Insert(Document& doc, const Resource& r)
{
    // Between two lines of the list, where an entry has just ended, so that
    // no line of the user's changes; else at its end.
    for (std::size_t b = r.last; b > r.first; --b) {
        if (EndsEntry(ReadValue(doc.lines, r, b))) {
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(b), KritzLine + "\\");
            return;
        }
    }
    std::string& last = doc.lines[r.last];
    // A continued last line means the list ran to the end of the file, and its dangling backslash
    // is dropped before the value is read.
    const bool atEndOfFile = Continued(last);
    if (atEndOfFile)
        last.pop_back();
    // If the list's last entry is still open, a \n separator is added to close it first.
    if (!EndsEntry(ReadValue(doc.lines, r, r.last + 1)))
        last += " \\n";
    // The old last line now joins the new kritz line, which ends the list.
    last += '\\';
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(r.last + 1), KritzLine);
}

}

std::optional<std::vector<ProgramEntry>> ReadPrograms(std::string_view file)
{
    const Document doc = Split(file);
    const auto r = FindPrograms(doc.lines);
    // Empty when the file has no programs resource, which differs from an empty list.
    if (!r)
        return std::nullopt;
    std::vector<ProgramEntry> entries;
    for (const RawEntry& e : Entries(doc.lines, *r))
        entries.push_back(e.entry);
    return entries;
}

std::vector<std::string> LinesOutsidePrograms(std::string_view file)
{
    Document doc = Split(file);
    // Drops the resource with all its continuation lines; without one the lines come back
    // unchanged.
    if (const auto r = FindPrograms(doc.lines))
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(r->first),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(r->last + 1));
    return doc.lines;
}

std::optional<ListEdit> AddKritz(std::string_view file, std::string_view defaults)
{
    Document doc = Split(file);
    auto r = FindPrograms(doc.lines);
    // A settings file without its own list gets a copy of the defaults' list, appended at its end.
    const bool fromDefaults = !r;
    if (fromDefaults) {
        const Document system = Split(defaults);
        const auto own = FindPrograms(system.lines);
        if (!own)
            return std::nullopt;
        std::vector<std::string> list(system.lines.begin() + static_cast<std::ptrdiff_t>(own->first),
                                      system.lines.begin() + static_cast<std::ptrdiff_t>(own->last + 1));
        // The copied first line keeps only its value, behind a plain "programs:" in place of
        // whatever prefix the defaults used.
        list.front() = "programs:" + list.front().substr(own->valueStart);
        // A dangling backslash at the copied end would join whatever follows, so it is dropped.
        if (Continued(list.back()))
            list.back().pop_back();
        doc.lines.insert(doc.lines.end(), list.begin(), list.end());
        doc.finalNewline = true;
        r = FindPrograms(doc.lines);
    }
    const std::vector<RawEntry> entries = Entries(doc.lines, *r);
    // An enabled kritz means nothing to change. When the list was just copied, the copy itself is
    // returned as the change.
    if (std::any_of(entries.begin(), entries.end(), [](const RawEntry& e) { return IsKritz(e) && e.entry.enabled; })) {
        if (!fromDefaults)
            return ListEdit{std::string(file), ListChange::AlreadyThere};
        return ListEdit{Join(doc), ListChange::Added};
    }
    // Otherwise the first kritz entry found is an unchecked one.
    const auto disabled = std::find_if(entries.begin(), entries.end(), IsKritz);
    if (disabled != entries.end()) {
        // The `-` that unchecks it, in the line's own words otherwise.
        doc.lines[disabled->start.line][disabled->start.begin] = ' ';
        return ListEdit{Join(doc), ListChange::Enabled};
    }
    Insert(doc, *r);
    return ListEdit{Join(doc), ListChange::Added};
}

ListEdit RemoveKritz(std::string_view file)
{
    Document doc = Split(file);
    const auto r = FindPrograms(doc.lines);
    if (!r)
        return {std::string(file), ListChange::NotThere};
    std::vector<RawEntry> kritz = Entries(doc.lines, *r);
    // Every kritz entry is removed, enabled or not.
    std::erase_if(kritz, [](const RawEntry& e) { return !IsKritz(e); });
    if (kritz.empty())
        return {std::string(file), ListChange::NotThere};

    // From the last, so that the columns of those before stay true.
    std::vector<std::size_t> touched;
    for (auto it = kritz.rbegin(); it != kritz.rend(); ++it) {
        for (std::size_t l = it->start.line; l <= it->end.line; ++l) {
            std::string& line = doc.lines[l];
            const std::size_t from = l == it->start.line ? it->start.begin : 0;
            const std::size_t to = l == it->end.line ? it->end.end : ContentEnd(line);
            // On its first line the entry is erased from its start column, on its last line up to
            // its separator, and on the lines between through their content. Joining backslashes
            // stay.
            line.erase(from, to - from);
            touched.push_back(l);
        }
    }
    // Lines left with nothing go; the list's last line ends it unjoined.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::size_t last = r->last;
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        const std::size_t l = *it;
        // The first line keeps "programs:" even when its value is now empty. Other lines holding
        // only blanks and a joining backslash are removed.
        if (l == r->first || !Trim(std::string_view(doc.lines[l]).substr(0, ContentEnd(doc.lines[l]))).empty())
            continue;
        // last drops with every erase, because each removal shifts the following lines up. When
        // the list's final line goes, the new last line loses its joining backslash so it does not
        // join the line after the list.
        const bool endsList = l == last && !Continued(doc.lines[l]);
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(l));
        --last;
        if (endsList && Continued(doc.lines[last]))
            doc.lines[last].pop_back();
    }
    return {Join(doc), ListChange::Removed};
}

}
