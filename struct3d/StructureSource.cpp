// Telling the form of a structure file and inflating compressed ones.

#include "struct3d/StructureSource.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include <zlib.h>

namespace {

bool IsGzip(std::istream& in)
{
    const int first = in.get();
    const int second = in.get();
    in.clear();
    in.seekg(0);
    return first == 0x1f && second == 0x8b;
}

// An mmCIF file opens, after blank and comment lines, with a data block header. Lines may
// end in LF, CR LF or CR alone.
bool IsMmcif(std::string_view text)
{
    std::size_t start = 0;
    for (int n = 0; n < 1000 && start < text.size(); ++n) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        const std::string_view head = line.substr(first, 5);
        return head == "data_" || head == "DATA_";
    }
    return false;
}

// The size the gzip trailer gives (modulo 4 GiB, of the last member only): a hint to reserve.
std::size_t InflatedSizeHint(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char trailer[4] = {};
    if (!in.seekg(-4, std::ios::end) || !in.read(reinterpret_cast<char*>(trailer), 4)) return 0;
    return trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::size_t{trailer[3]} << 24;
}

// The whole inflated text, refused as soon as it passes `limit`, so that a small file that
// inflates without bound costs neither the memory nor the time.
std::string Gunzip(const std::filesystem::path& file, std::size_t limit)
{
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
    if (!in) throw StructureFormatError("cannot open " + file.string());
    gzbuffer(in.get(), 1 << 17);
    std::string text;
    const std::size_t hint = InflatedSizeHint(file);
    if (hint <= limit) text.reserve(hint + 1);
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(in.get(), buffer, sizeof buffer)) > 0) {
        if (text.size() + static_cast<std::size_t>(got) > limit)
            throw StructureFormatError(file.string() + ": the compressed file inflates to more than " +
                                       std::to_string(limit >> 20) + " MB of text");
        text.append(buffer, static_cast<std::size_t>(got));
    }
    int code = Z_OK;
    if (got < 0 || (gzerror(in.get(), &code), code != Z_OK))
        throw StructureFormatError("damaged compressed file " + file.string());
    return text;
}

std::string WholeFile(std::ifstream& in, const std::filesystem::path& file)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw StructureFormatError("cannot read " + file.string());
    return text;
}

StructureFileContent ReadText(std::string text, const std::filesystem::path& file)
{
    if (IsMmcif(text)) return ReadMmcifText(text, file.string());
    std::istringstream in(std::move(text));
    return ReadPdbText(in);
}

} // namespace

std::optional<AtomPosition> UsablePosition(double x, double y, double z)
{
    for (const double v : {x, y, z})
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return std::nullopt;
    return AtomPosition{x, y, z};
}

void AddAtom(StructureFileContent& content, StructureResidue& residue, const StructureAtom& atom)
{
    if (atom.isCA()) {
        ++content.caAtoms;
        if (!residue.firstCA) residue.firstCA = atom;
    } else {
        ++content.otherAtoms;
    }
    if (residue.atoms.size() < kMaxResidueAtoms) residue.atoms.push_back(atom);
}

std::optional<StructureFileContent> ReadStructureFile(const std::filesystem::path& file, std::size_t maxInflated)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream plain(file, std::ios::binary);
    if (!plain.is_open()) return std::nullopt;
    if (IsGzip(plain)) {
        plain.close();
        return ReadText(Gunzip(file, maxInflated), file);
    }
    // A Protein Data Bank file is read as it streams by; only an mmCIF file is held whole.
    std::string head(1 << 16, '\0');
    plain.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(plain.gcount()));
    plain.clear();
    plain.seekg(0);
    if (!IsMmcif(head)) return ReadPdbText(plain);
    return ReadMmcifText(WholeFile(plain, file), file.string());
}

std::string StructureName(const std::string& path)
{
    std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.extension() == ".gz") name = name.stem();
    return name.stem().string();
}
