// kelmor-batch predict and scan: the project's analysis is run as analyze runs it, and
// kept result N predicts the proteins of a family, or scans the substitutions of one
// protein of the project's family.

#include <charconv>
#include <functional>
#include <iostream>

#include "analysis/MutationScan.h"
#include "analysis/Prediction.h"
#include "analysis/AnalysisPreconditions.h"
#include "formats/ActivityTable.h"
#include "tools/AnalyzeCommand.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "tools/ProteinsFile.h"
#include "workspace/OutputFile.h"

namespace {

// Answers a question about one kept result of a project's analysis and writes the answer as a CSV
// table. RunPredict and RunScan differ in their subject option and in the callback that makes the
// table; RunQuery does the work around it, from parsing and loading to the analysis run and the
// writing. The analysis is run anew for each command, and the callback relies on RunQuery having
// prepared the chosen result in the workspace. Messages written here go to standard error, which
// keeps them out of a table sent to standard output.
const char* const kProgram = "kelmor-batch";

void Fail(const std::string& text)
{
    std::cerr << kProgram << ": error: " << text << '\n';
}

// The options of predict and scan: those of one, then the analysis's own.
struct QueryOptions {
    // Stays 0 when no --result was given; the parser accepts ranks from 1 only, so 0 cannot come
    // from the command line.
    int result = 0;      // 1-based rank in the table of kept results
    std::string subject; // the family file, or the protein's name
    std::string out = "-";
    AnalyzeOptions run;
};

// subjectOption is --family or --protein. False with the reason in `error`.
bool ParseQueryOptions(const std::vector<std::string>& args, const std::string& subjectOption, QueryOptions& parsed,
                       std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option != "--result" && option != subjectOption && option != "--out") {
            // Everything not known here, the project's name and the values of analyze's options
            // included, is passed on in its original order for ParseAnalyzeOptions to judge.
            rest.push_back(option);
            continue;
        }
        // The bound is tested before the next argument is looked at. An empty value is refused as
        // well, since an empty subject means further down that none was given.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = option + " takes " + (option == "--result" ? "a rank from 1" : "a value");
            return false;
        }
        const std::string& value = args[++i];
        if (option == "--out") {
            parsed.out = value;
        } else if (option == subjectOption) {
            parsed.subject = value;
        } else {
            const char* end = value.data() + value.size();
            const auto [stop, failed] = std::from_chars(value.data(), end, parsed.result);
            // All three tests are needed: "abc" or a number too large for int sets the error code,
            // "3x" converts but stops before the end, and "0" or "-2" converts fully but is no
            // rank.
            if (failed != std::errc{} || stop != end || parsed.result < 1) {
                error = "--result takes the rank of a kept result, a whole number from 1, not '" + value + "'";
                return false;
            }
        }
    }
    if (!ParseAnalyzeOptions(rest, parsed.run, error)) return false;
    const AnalyzeOptions& run = parsed.run;
    // These options parse without error as analyze's own, so they have to be refused here by
    // looking at what they set.
    if (!run.report.empty() || !run.table.empty() || !run.json.empty() || !run.coefficients.empty() || run.details
        || run.permutations > 0) {
        error = "the analysis's own outputs and tests belong to analyze; --out names this command's table";
        return false;
    }
    if (parsed.result == 0) error = "no --result given";
    else if (parsed.subject.empty()) error = "no " + subjectOption + " given";
    // The result is read from the error text, so the caller must pass the string in empty.
    return error.empty();
}

// Loads the project, checks the output, runs the analysis and sets up result N; then
// `answer` writes the table. Returns the exit status.
int RunQuery(const std::vector<std::string>& args, const std::string& subjectOption,
             const std::function<bool(BatchWorkspace&, const QueryOptions&, std::string& csv)>& answer)
{
    QueryOptions parsed;
    std::string error;
    if (!ParseQueryOptions(args, subjectOption, parsed, error)) {
        Fail(error);
        return kExitUsage;
    }
    parsed.run.threads = ThreadsToUse(parsed.run.threads);
    auto workspace = BatchWorkspace::Create(true, kProgram);
    if (!workspace) return kExitFailed;
    DataCommon& data = workspace->data();
    if (!LoadForAnalysis(*workspace, parsed.run)) return kExitFailed;
    const std::string out = workspace->outputPath(parsed.out);
    // Checked before the analysis, so that a long run is not spent on a table that cannot be
    // written.
    if (!CheckOutputPath(out, OutputMode::Replace, &error)) {
        Fail("cannot write " + out + ": " + error);
        return kExitFailed;
    }
    LocalAnalysisRunner runner;
    std::uint64_t combinations = 0;
    // Clearing the note first means that one found after the run was set during it. Such a note
    // fails the command even when Run returns true.
    data.SetRunNote({});
    if (!runner.Run(data, parsed.run, combinations) || !data.results().runNote.empty()) return kExitFailed;
    // This can be known only after the run. With 5 kept results rank 5 is the last one accepted,
    // and with none kept every rank is refused.
    if (parsed.result > data.results().count) {
        Fail("the analysis kept " + std::to_string(data.results().count) + " results; there is no result "
             + std::to_string(parsed.result));
        return kExitFailed;
    }
    // The rank counts from 1 and Prepare1Res from 0, so --result 1 prepares index 0. The lock
    // comes first, and if it fails nothing is prepared.
    if (!data.LockMemoryForRes() || data.Prepare1Res(parsed.result - 1) < 0) {
        Fail("the results are not in memory");
        return kExitFailed;
    }
    // The table is built completely in memory, so a callback that fails leaves the output
    // unwritten.
    std::string csv;
    if (!answer(*workspace, parsed, csv)) return kExitFailed;
    if (!WriteOutputFile(out, csv, &error)) {
        Fail("cannot write " + out + ": " + error);
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

// The extern declarations in BatchCommands.h give these constants external linkage; without that
// include a const at namespace scope would be local to its file and the command table could not
// link to it.
const char* const kPredictSynopsis = "predict PROJECT.cfg --result N --family FILE [--out FILE.csv] [analyze's run options]";
const char* const kPredictDescription =
    "run the project's analysis as analyze does and write what kept result N predicts\n"
    "for every protein of FILE (any family format; aligned to the project's alignment,\n"
    "a family of another length is refused) as CSV, by default to standard output:\n"
    "name,predicted,lower,upper,leverage,in_domain, in the family's order, with the\n"
    "95% prediction interval and whether the protein lies in the result's domain\n"
    "(leverage at most 3(k+1)/n, every factor within the fit's range); a protein with\n"
    "a gap where a factor needs a residue gets empty fields, and the reason on\n"
    "standard error; the run options are analyze's --threads, --memory, --set,\n"
    "--activities and --quiet";

const char* const kScanSynopsis = "scan PROJECT.cfg --result N --protein NAME [--out FILE.csv] [analyze's run options]";
const char* const kScanDescription =
    "run the project's analysis as analyze does and write, as CSV, every substitution\n"
    "by one of the 20 standard amino acids of protein NAME of the project's family at\n"
    "every column the factors of kept result N read (the frames, and for a spatial\n"
    "factor its structure neighbours): column,residue,variant,predicted,delta,\n"
    "in_domain, column 1-based, delta the change from the protein's own prediction";

int RunPredict(const std::vector<std::string>& args)
{
    return RunQuery(args, "--family", [](BatchWorkspace& workspace, const QueryOptions& options, std::string& csv) {
        ProteinsToPredict proteins;
        std::string why;
        if (!ReadProteinsFile(workspace.path(options.subject), proteins, why, true)) return false;
        std::vector<Prediction> predictions;
        if (!PredictProteins(workspace.data(), proteins, predictions, why)) {
            Fail(options.subject + ": " + why);
            return false;
        }
        // Predictions and names run in parallel, index by index. A protein without a prediction is
        // only reported, and the command still ends with status 0.
        for (std::size_t i = 0; i < predictions.size(); ++i)
            if (!predictions[i].predicted)
                std::cerr << kProgram << ": " << proteins.names[i] << ": no prediction: " << predictions[i].reason << '\n';
        csv = PredictionCsv(proteins, predictions);
        return true;
    });
}

int RunScan(const std::vector<std::string>& args)
{
    return RunQuery(args, "--protein", [](BatchWorkspace& workspace, const QueryOptions& options, std::string& csv) {
        MutationScan scan;
        std::string why;
        if (!ScanMutations(workspace.data(), options.subject, scan, why)) {
            Fail(why);
            return false;
        }
        // A missing prediction for the protein itself does not stop the scan: the reason is
        // reported and the table is written all the same.
        if (!scan.own.predicted)
            std::cerr << kProgram << ": " << options.subject << ": no prediction of its own: " << scan.own.reason << '\n';
        csv = MutationScanCsv(scan);
        return true;
    });
}
