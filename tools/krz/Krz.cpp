/*
 * Parses the krz command line and runs one command. The first argument picks info, dump, convert
 * or render; a --help among the command's options prints that command's text, and the rest goes to
 * the command's own parser. Info and dump share one path that opens the file and streams it block
 * by block. Convert checks its destination, then converts with signal handling installed; render
 * is passed on whole. RunKrz wraps all of this and turns a failed output into an exit status.
 */
#include "Krz.h"

#include "Arguments.h"
#include "Destination.h"
#include "Interruption.h"
#include "KrzConvert.h"
#include "KrzInfo.h"
#include "KrzRender.h"
#include "PlatformFiles.h"
#include "RecordIo.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>

namespace kritz::krz {

namespace {

// The status for a command that ran and failed; 2 is kept for a malformed command line.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view Usage = R"(usage: krz COMMAND [OPTIONS] FILE

Inspects and converts Kritz animation files (.Krz).

commands:
  info FILE           number of records, records by kind, bounding box of
                      the coordinates, total time with recorded and with
                      averaged delays, batches and the replay's duration
  dump [--json] FILE  one line per record in file order, with its batch;
                      --json prints one JSON object per line
  convert SRC DST [--from WIDTHxHEIGHT] [--to WIDTHxHEIGHT] [--force]
                      rewrites SRC for another screen size into DST, by
                      default from 640x480 to 1024x768 (each side 1 to
                      16384); a read-only DST is replaced only with
                      --force; exit status 0 only when the file was created
  render FILE -o OUT [OPTIONS]
                      the replay as a picture (OUT.png: the finished drawing
                      or any moment of it) or as a timelapse (OUT.mp4,
                      OUT.webm, OUT.gif, or FOLDER/ of numbered pictures);
                      krz render --help lists its options
  --help              this text
)";

constexpr std::string_view InfoUsage = R"(usage: krz info FILE

Summarises FILE: the number of records, records by kind, the bounding box
of the coordinates, the total time with recorded and with averaged delays,
the batches and the replay's duration.
)";

constexpr std::string_view DumpUsage = R"(usage: krz dump [--json] FILE

Lists FILE's records in file order, one a line, each with its batch.
  --json    one JSON object per line
)";

constexpr std::string_view ConvertUsage = R"(usage: krz convert SRC DST [--from WIDTHxHEIGHT] [--to WIDTHxHEIGHT] [--force]

Rewrites SRC, recorded on a screen of one size, for a screen of another
size into DST.
  --from WIDTHxHEIGHT  the screen SRC was recorded on; default 640x480
  --to WIDTHxHEIGHT    the screen DST is for; default 1024x768
  --force              replaces a read-only DST too
An existing DST is replaced only by a whole file. The exit status is 0 only
when DST was created.
)";

struct Command {
    std::string_view name;
    std::string_view usage;  // its --help
};

// Each known command with its --help text; render's text comes from KrzRender. The array is
// static, so the returned span stays valid.
std::span<const Command> Commands()
{
    static const Command commands[] = {
        {"info", InfoUsage}, {"dump", DumpUsage}, {"convert", ConvertUsage}, {"render", RenderUsage}};
    return commands;
}

// --help or -h among a command's options; after "--" it names a file.
bool AsksForHelp(std::span<const std::string_view> args)
{
    for (const std::string_view arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

// Prints the reason, then the whole usage text, on the error stream.
int UsageError(std::ostream& err, std::string_view why)
{
    err << "krz: " << why << "\n" << Usage;
    return ExitUsage;
}

// Reads the file a block at a time into the command's output.
void Inspect(const std::string& path, bool info, bool json, std::ostream& out)
{
    StdFile file = OpenAnimation(path);
    RecordReader reader(file);
    // Info reads every block through SumUp and prints the totals only at the end, together with
    // the trailing bytes the reader skipped.
    if (info) {
        InfoStats stats;
        SumUp(reader, stats);
        stats.Print(out, reader.TrailingBytes());
        return;
    }
    RecordDump dump(out, json);
    // Each block reaches the reader as soon as it is listed; a reader that
    // has gone ends the listing.
    while (out) {
        const auto block = reader.Next();
        if (block.empty())
            break;
        dump.Add(block);
        out.flush();
    }
}

// Checks run in order: no command, a general help request, an unknown command, a command's --help,
// then the command itself. So "krz convert --help" answers without any files.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return UsageError(err, "no command given");
    const std::string_view command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return 0;
    }
    const auto known = std::ranges::find(Commands(), command, &Command::name);
    if (known == Commands().end())
        return UsageError(err, "unknown command '" + std::string(command) + "'");
    if (AsksForHelp(args.subspan(1))) {
        out << known->usage;
        return 0;
    }
    // Render parses and reports its own arguments; only its usage errors pass through here.
    if (command == "render") {
        std::string why;
        const auto options = ParseRenderArgs(args.subspan(1), why);
        if (!options)
            return UsageError(err, why);
        return Render(*options, err);
    }
    if (command == "convert") {
        std::string why;
        const auto options = ParseConvertArgs(args.subspan(1), why);
        if (!options)
            return UsageError(err, why);
        // The read-only check runs before the interruption handler is set up and before anything
        // is read. A refusal is printed as a failed outcome with status 1, not as a usage error.
        try {
            RefuseReadOnly(options->destination, options->force);
        } catch (const IoError& e) {
            return PrintOutcome({OutcomeKind::Failed, e.what()}, out, err);
        }
        // Lives until the conversion returns: a signal in between ends the program after removing
        // the replacement's temporary file.
        const Interruption interruption(Interruption::Mode::End);
        PlatformFiles files;
        return PrintOutcome(ConvertAnimation(options->Request(), files), out, err);
    }

    std::string why;
    // Info takes no options or flags, and dump takes only the --json flag, so any other option is
    // reported as unknown.
    const auto split = SplitArguments(args.subspan(1), {}, command == "dump" ? std::initializer_list<std::string_view>{"--json"}
                                                                             : std::initializer_list<std::string_view>{},
                                      why);
    if (!split)
        return UsageError(err, why);
    if (split->operands.size() > 1)
        return UsageError(err, "more than one file given");
    // --json is the only flag either command accepts, so any flag at all means JSON.
    const bool json = !split->flags.empty();
    // An empty operand is treated as no file at all.
    const std::string_view path = split->operands.empty() ? std::string_view() : split->operands[0];
    if (path.empty())
        return UsageError(err, "no file given");

    // An error reading the file gives status 1 and its message; usage problems were already caught
    // above.
    try {
        Inspect(std::string(path), command == "info", json, out);
    } catch (const IoError& e) {
        err << "krz: " << e.what() << '\n';
        return ExitFailure;
    }
    return 0;
}

}

int RunKrz(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    // Read once the output fails, before anything else can change it.
    errno = 0;
    const int status = Run(args, out, err);
    // Flushed so that a write failure still held in the buffer shows in the stream's state before
    // it is checked.
    out.flush();
    if (out)
        return status;
    // A reader that stops reading early, as `head` does, wants no more; that
    // is no failure of krz.
    if (errno == EPIPE)
        return status;
    // Any other output failure replaces the command's own status.
    err << "krz: cannot write the output\n";
    return ExitFailure;
}

}
