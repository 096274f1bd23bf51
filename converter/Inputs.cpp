/*
 * Turns the converter window's texts into a conversion and the message that reports it.
 * ConvertFromWindow first resolves the source path and checks that the file exists. It then reads
 * the horizontal factor, then the vertical one, each as destination size over source size. Only
 * then does it run ConvertAnimation and map the outcome to a text and an icon.
 */
#include "Inputs.h"

namespace kritz::converter {

std::string_view FileNamePart(std::string_view name)
{
    // Both "\" and ":" end a directory part, so "C:a.Krz" gives "a.Krz" and "C:\d\" gives an empty
    // part.
    const std::size_t separator = name.find_last_of("\\:");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string SourcePath(std::string_view edit, std::string_view dialogName)
{
    const std::string_view trimmed = TrimControls(edit);
    // With edit " a.Krz " and dialog "C:\d\a.Krz", the trimmed edit equals the file-name part, so
    // the full dialog path is used.
    return std::string(FileNamePart(dialogName) == trimmed ? dialogName : trimmed);
}

std::string DestinationPath(std::string_view edit, std::string_view dialogName)
{
    // The comparison uses the trimmed text, but a mismatch returns the edit untrimmed.
    return std::string(FileNamePart(dialogName) == TrimControls(edit) ? dialogName : edit);
}

std::int32_t ParseNumber(std::string_view text)
{
    const std::string_view trimmed = TrimControls(text);
    if (const auto number = ParseInt32(trimmed))
        return *number;
    std::string message = "'";
    message.append(trimmed).append("' is not a valid integer value");
    throw InputError(message);
}

Factor AxisFactor(std::string_view destSize, std::string_view sourceSize)
{
    const std::int32_t dest = ParseNumber(destSize);
    const std::int32_t source = ParseNumber(sourceSize);
    if (source == 0)
        throw InputError(dest == 0 ? "Invalid floating point operation" : "Floating point division by zero");
    return Factor::Ratio(dest, source);
}

std::string_view OutcomeText(OutcomeKind kind)
{
    switch (kind) {
    case OutcomeKind::SourceMissing:
        return SourceMissingText;
    case OutcomeKind::Created:
        return CreatedText;
    case OutcomeKind::Failed:
        break;
    }
    // Failed, and any value outside the listed kinds, both end here.
    return FailedText;
}

WindowMessage ConvertFromWindow(const ConversionInputs& inputs, ConversionFiles& files)
{
    const std::string source = SourcePath(inputs.sourceEdit, inputs.sourceDialog);
    if (!files.IsFile(source))
        return {SourceMissingText, MessageIcon::Stop};
    ConversionRequest request{source, DestinationPath(inputs.destEdit, inputs.destDialog), {}, {}};
    // Width is read before height, so a bad width text is reported even when the height text is
    // also bad.
    request.horizontal = AxisFactor(inputs.destWidth, inputs.sourceWidth);
    request.vertical = AxisFactor(inputs.destHeight, inputs.sourceHeight);
    const OutcomeKind kind = ConvertAnimation(request, files).kind;
    return {OutcomeText(kind), kind == OutcomeKind::Created ? MessageIcon::Information : MessageIcon::Stop};
}

}
