// Reading a large complex: 200,000 residues in 20 chains of two-character names (N, CA, C, O,
// CB of alanine, a million atom rows, 70 MB) as mmCIF, plain and gzip-compressed. Each step
// runs in a child process of its own, so that its peak memory is its own (the first step
// shows what every child starts with: the texts this program made). Side by side on the same
// text: gemmi's CIF document parse, which our reader no longer uses, against our walk of the
// text; then our reading of the files and the whole read into the workspace with the structure
// row laid on the alignment. On one chain of 20,000 residues: gemmi's structure builder (it
// looks every new residue up among those of its chain) against our reader. Prints seconds and
// peak resident megabytes per step.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <zlib.h>

#include "struct3d/StructureSource.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

std::string Complex(int chains, int residuesPerChain)
{
    std::string text = "data_complex\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                       "_atom_site.label_atom_id\n_atom_site.label_alt_id\n_atom_site.label_comp_id\n"
                       "_atom_site.label_asym_id\n_atom_site.label_entity_id\n_atom_site.label_seq_id\n"
                       "_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
                       "_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n_atom_site.auth_seq_id\n"
                       "_atom_site.auth_asym_id\n_atom_site.pdbx_PDB_model_num\n";
    static const char* atoms[][2] = {{"N", "N"}, {"CA", "C"}, {"C", "C"}, {"O", "O"}, {"CB", "C"}};
    long serial = 0;
    char row[200];
    for (int c = 0; c < chains; ++c) {
        const std::string chain = {static_cast<char>('A' + c % 26), static_cast<char>('a' + c / 26)};
        for (int r = 0; r < residuesPerChain; ++r) {
            // A helix: 1.5 Å rise and 100° per residue, the chains side by side.
            const double angle = r * 1.745329;
            const double x = 2.3 * std::cos(angle) + 30.0 * (c % 5), y = 2.3 * std::sin(angle) + 30.0 * (c / 5);
            const double z = 1.5 * (r % 2000);
            for (int a = 0; a < 5; ++a) {
                std::snprintf(row, sizeof row, "ATOM %ld %s %s . ALA %s 1 %d ? %.3f %.3f %.3f 1 20.0 %d %s 1\n",
                              ++serial, atoms[a][1], atoms[a][0], chain.c_str(), r + 1, x + 0.7 * a, y - 0.4 * a,
                              z + 0.3 * a, r + 1, chain.c_str());
                text += row;
            }
        }
    }
    return text;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteGzip(const std::string& path, const std::string& text)
{
    gzFile out = gzopen(path.c_str(), "wb1");
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
}

// Runs the step in a child process; prints its seconds and peak resident memory.
void Measure(const char* name, const std::function<std::string()>& step)
{
    int channel[2];
    if (pipe(channel) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        const std::string result = step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string line = std::to_string(seconds) + " s  " + result;
        if (write(channel[1], line.data(), line.size()) < 0) _exit(1);
        _exit(0);
    }
    close(channel[1]);
    char buffer[256] = {};
    const ssize_t got = read(channel[0], buffer, sizeof buffer - 1);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("%-46s %s  peak %ld MB\n", name, got > 0 ? buffer : "failed", usage.ru_maxrss / 1024);
}

std::string ReadIntoWorkspace(const std::string& path, int allAtoms)
{
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    dc.SetStructureFile(path);
    dc.SetReadResidues(allAtoms);
    if (dc.Load3DStructure() != 1) return "refused";
    return std::to_string(dc.structure().residueCount) + " residues, " + std::to_string(dc.family().alignLength) + " columns";
}

} // namespace

int main()
{
    TempDir dir;
    const std::string complex = Complex(20, 10000);
    const std::string chain = Complex(1, 20000);
    Write(dir.file("complex.cif"), complex);
    WriteGzip(dir.file("complex.cif.gz"), complex);
    std::printf("200,000 residues: %zu MB of mmCIF text\n", complex.size() >> 20);

    Measure("nothing: what each step starts with", [] { return std::string(); });
    Measure("gemmi CIF document parse of the text", [&] {
        const gemmi::cif::Document document = gemmi::cif::read_memory(complex.data(), complex.size(), "complex");
        return std::to_string(document.blocks.size()) + " block";
    });
    Measure("ReadMmcifText of the text", [&] {
        return std::to_string(ReadMmcifText(complex, "complex").residues.size()) + " residues";
    });
    Measure("ReadStructureFile complex.cif", [&] {
        const auto content = ReadStructureFile(dir.file("complex.cif"));
        return std::to_string(content ? content->residues.size() : 0) + " residues";
    });
    Measure("workspace, CA atoms, complex.cif", [&] { return ReadIntoWorkspace(dir.file("complex.cif"), 0); });
    Measure("workspace, all atoms, complex.cif.gz", [&] { return ReadIntoWorkspace(dir.file("complex.cif.gz"), 1); });

    std::printf("one chain of 20,000 residues, side by side:\n");
    Measure("gemmi make_structure", [&] {
        const gemmi::Structure structure =
            gemmi::make_structure(gemmi::cif::read_memory(chain.data(), chain.size(), "chain"));
        return std::to_string(structure.models.front().chains.front().residues.size()) + " residues";
    });
    Measure("ReadMmcifText", [&] { return std::to_string(ReadMmcifText(chain, "chain").residues.size()) + " residues"; });
    return 0;
}
