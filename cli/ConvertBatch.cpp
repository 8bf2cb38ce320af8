#include "cli/ConvertBatch.h"

#include "cli/ConvertEnds.h"
#include "cli/FileBatch.h"
#include "cli/FileError.h"
#include "platform/Folders.h"
#include "qvdib/QvDIB.h"

#include <filesystem>
#include <set>

namespace {

// Converted files wait in memory for their saves, which run several at a
// time; this bounds what waits at once.
constexpr std::size_t kBytesPerRound = std::size_t(256) << 20;
constexpr std::size_t kFilesPerRound = 64;

// The converted files waiting for their saves, and what is to be said about
// every file of the round, in order.
class Round {
public:
    Round(ReadOnlyTarget readOnly, std::ostream& err) : readOnly_(readOnly), err_(err) {}

    void Add(TFileOutput output, std::vector<std::string> lines)
    {
        bytes_ += output.bytes.size();
        reports_.push_back({std::move(lines), outputs_.size()});
        outputs_.push_back(std::move(output));
    }
    void Refuse(std::vector<std::string> lines, const std::string& refusal)
    {
        lines.push_back(refusal);
        reports_.push_back({std::move(lines), kNotSaved});
        ++refused_;
    }
    bool Full() const { return bytes_ >= kBytesPerRound || reports_.size() >= kFilesPerRound; }

    // Saves the files and prints what is to be said, in order; returns the
    // number of files refused or not saved.
    std::size_t Finish()
    {
        const std::vector<std::exception_ptr> failures = ReplaceEachFile(outputs_, readOnly_);
        std::size_t failed = refused_;
        for (const Report& report : reports_) {
            for (const std::string& line : report.lines)
                err_ << line << "\n";
            if (report.output != kNotSaved && failures[report.output]) {
                err_ << MessageOf(failures[report.output]) << "\n";
                ++failed;
            }
        }
        outputs_.clear();
        reports_.clear();
        bytes_ = refused_ = 0;
        return failed;
    }

private:
    static constexpr std::size_t kNotSaved = std::size_t(-1);
    struct Report {
        std::vector<std::string> lines;
        std::size_t output; // index into outputs_, or kNotSaved
    };
    static std::string MessageOf(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    ReadOnlyTarget readOnly_;
    std::ostream& err_;
    std::vector<TFileOutput> outputs_;
    std::vector<Report> reports_;
    std::size_t bytes_ = 0;
    std::size_t refused_ = 0;
};

// Where input goes in the folder, or the reason it cannot go there.
std::string OutputPath(const std::string& folder, const std::string& input, std::set<std::string>& taken)
{
    if (input == "-")
        throw EFileError(input, "standard input has no name to save under in --output-dir");
    const std::string output = (std::filesystem::path(folder) / std::filesystem::path(input).filename()).string();
    if (!OutputFormat(output))
        throw EFileError(input, kOutputNameRule);
    if (!taken.insert(std::filesystem::path(output).lexically_normal().string()).second)
        throw EFileError(input, "an earlier file of this batch has the same name");
    return output;
}

} // namespace

bool ConvertEachFile(const ConvertOptions& options, const ConversionRequest& request, std::ostream& err)
{
    ForFile(options.outputDir, [&] { MakeFolders(options.outputDir); });
    Round round(options.force ? ReadOnlyTarget::Replace : ReadOnlyTarget::Refuse, err);
    std::set<std::string> taken;
    std::size_t failed = 0;
    for (const std::string& input : options.files) {
        std::vector<std::string> lines;
        try {
            const std::string output = OutputPath(options.outputDir, input, taken);
            TQvDIB dib(false);
            ReadAndConvert(input, request, options.maxPixels, dib, lines);
            std::vector<std::uint8_t> bytes = ForFile(input, [&] { return PictureFileBytes(dib, *OutputFormat(output)); });
            round.Add({output, std::move(bytes)}, std::move(lines));
        } catch (const std::exception& e) {
            round.Refuse(std::move(lines), e.what());
        }
        if (round.Full())
            failed += round.Finish();
    }
    failed += round.Finish();
    return failed == 0;
}
