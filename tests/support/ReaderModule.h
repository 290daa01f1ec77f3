/*
 * Turns the C exports of a shared library into typed member calls, with the dlopen handle held for
 * the life of the object. The wrappers look their symbol up through entry() on every call, so an
 * absent export shows as an exception at that call and not at load time. Reading state lives in
 * the module, not here: init() names the file, the count, length, name and sequence calls ask
 * about it, and finish() ends the reading. readAll() runs that whole order.
 */
#pragma once
// Loads one built import module from the test program's own directory and calls
// its exports directly, the way the program does.

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/common/PluginInterface.h"

class ReaderModule {
public:
    explicit ReaderModule(const std::string& name)
    {
        // /proc/self/exe resolves to the running binary, so the module is found even after a test
        // has changed the current directory.
        const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".so");
        // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps
        // modules with equally named exports apart.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error(dlerror());
    }
    ~ReaderModule() { dlclose(handle_); }
    ReaderModule(const ReaderModule&) = delete;
    ReaderModule& operator=(const ReaderModule&) = delete;

    bool has(const char* name) const { return dlsym(handle_, name) != nullptr; }

    // The cast is unchecked: Fn must match the export's real signature. The pointer must not
    // outlive this object, whose destructor closes the library.
    template <class Fn> Fn entry(const char* name) const
    {
        auto fn = reinterpret_cast<Fn>(dlsym(handle_, name));
        if (!fn) throw std::runtime_error(std::string("missing export ") + name);
        return fn;
    }

    int isValidFile(const std::string& path) const
    {
        return entry<plugin::IsValidFileFn>("ISVALIDFILE")(path.c_str(), nullptr);
    }
    int init(const std::string& path, int mode = plugin::kChooseAll) const
    {
        return entry<plugin::InitGetSeqFn>("INITGETSEQ")(path.c_str(), nullptr, static_cast<int16_t>(mode));
    }
    int count() const { return entry<plugin::GetSeqNumSeqsFn>("GETSEQNUMSEQS")(); }
    int maxLength() const { return entry<plugin::GetSeqMaxLengthFn>("GETSEQMAXLENGTH")(); }
    std::string name(int n) const { return entry<plugin::GetSeqNameByNumFn>("GETSEQNAMEBYNUM")(static_cast<int16_t>(n)); }
    double activity(int n) const { return entry<plugin::GetActFn>("GETACT")(static_cast<int16_t>(n)); }
    int group(int n) const { return entry<plugin::GetGroupFn>("GETGROUP")(static_cast<int16_t>(n)); }
    int finish() const { return entry<plugin::FinishGetSeqFn>("FINISHGETSEQ")(); }

    struct Text {
        int result = 0;
        std::string text;
        bool guardIntact = true; // nothing was written past maxLength + 1 bytes
    };
    // Sequence n read into a buffer of exactly maxLength + 1 bytes, the size the
    // interface promises; guard bytes behind it show any write past its end.
    Text sequence(int n) const
    {
        // A negative length counts as 0; cast to size_t unclamped it would become a huge buffer
        // size.
        const int max = std::max(maxLength(), 0);
        std::vector<char> buffer(static_cast<size_t>(max) + 1 + kGuard, '#');
        Text out;
        out.result = entry<plugin::GetSeqByNumFn>("GETSEQBYNUM")(static_cast<int16_t>(n), buffer.data());
        // The search stops at the promised size. With maxLength 10 it covers 11 bytes, followed by
        // 64 guard bytes; if no terminator is among the 11, the text is cut by length and
        // guardIntact turns false.
        const void* nul = std::memchr(buffer.data(), '\0', static_cast<size_t>(max) + 1);
        out.text = nul ? std::string(buffer.data()) : std::string(buffer.data(), static_cast<size_t>(max) + 1);
        for (size_t i = static_cast<size_t>(max) + 1; i < buffer.size(); ++i)
            if (buffer[i] != '#') out.guardIntact = false;
        if (!nul) out.guardIntact = false;
        return out;
    }

    // Every entry chosen in mode 2: names and texts in order.
    struct Family {
        int init = 0;
        int maxLength = 0;
        std::vector<std::string> names;
        std::vector<std::string> texts;
    };
    Family readAll(const std::string& path) const
    {
        Family family;
        family.init = init(path);
        family.maxLength = maxLength();
        // Entries are numbered from 1, so the last one is count() itself.
        for (int n = 1; n <= count(); ++n) {
            family.names.push_back(name(n));
            family.texts.push_back(sequence(n).text);
        }
        finish();
        return family;
    }

private:
    static constexpr size_t kGuard = 64;
    void* handle_ = nullptr;
};
