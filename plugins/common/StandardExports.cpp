// The exported functions of an import module with the full interface. Numbers of
// sequences count from 1 in the order of the chosen entries.

#include "plugins/common/PluginInterface.h"
#include "plugins/common/ReaderSession.h"

using plugin::Session;

KELMOR_PLUGIN_EXPORT int16_t ISVALIDGETSEQDLL()
{
    return 1;
}

KELMOR_PLUGIN_EXPORT int16_t ISVALIDFILE(const char* path, void* owner)
{
    return Session().IsValidFile(path, owner, Session().Reader().Traits().streamFailureWhenTesting);
}

KELMOR_PLUGIN_EXPORT int16_t INITGETSEQ(const char* path, void* owner, int16_t mode)
{
    // Init skips the dialog for mode 2 only in the Standard style; another style would go to the
    // dialog whatever the mode.
    return Session().Init(path, owner, mode, plugin::ChoiceStyle::Standard, Session().Reader().Traits().init);
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQNUMSEQS()
{
    return Session().NumSeqs();
}

// Number 1 becomes position 0; 0 or a negative number ends up at the first chosen entry. The text
// lives in the session and lasts until the next name call.
KELMOR_PLUGIN_EXPORT char* GETSEQNAMEBYNUM(int16_t n)
{
    return Session().NameAt(n - 1);
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQBYNUM(int16_t n, char* buffer)
{
    return Session().SequenceAt(n - 1, buffer);
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQMAXLENGTH()
{
    return Session().MaxLength();
}

KELMOR_PLUGIN_EXPORT double GETACT(int16_t n)
{
    return Session().ActivityAt(n - 1);
}

KELMOR_PLUGIN_EXPORT int16_t GETGROUP(int16_t /*n*/)
{
    return 1;
}

// For 40000 chosen entries this gives 40000, where GETSEQNUMSEQS stops at 32767.
KELMOR_PLUGIN_EXPORT int32_t GETSEQNUMSEQS32()
{
    return Session().NumSeqsWide();
}

KELMOR_PLUGIN_EXPORT char* GETSEQNAMEBYNUM32(int32_t n)
{
    return Session().NameAt(n - 1);
}

// GETSEQMAXLENGTH32 has to come first for longer sequences: without a reported length, SequenceAt
// measures with the 16-bit form and cuts at 32767.
KELMOR_PLUGIN_EXPORT int32_t GETSEQBYNUM32(int32_t n, char* buffer)
{
    return Session().SequenceAt(n - 1, buffer);
}

KELMOR_PLUGIN_EXPORT int32_t GETSEQMAXLENGTH32()
{
    return Session().MaxLengthWide();
}

KELMOR_PLUGIN_EXPORT double GETACT32(int32_t n)
{
    return Session().ActivityAt(n - 1);
}

KELMOR_PLUGIN_EXPORT int32_t GETGROUP32(int32_t /*n*/)
{
    return 1;
}

KELMOR_PLUGIN_EXPORT int16_t FINISHGETSEQ()
{
    return Session().Finish();
}

KELMOR_PLUGIN_EXPORT int16_t WEP(int16_t /*exitType*/)
{
    // Finish can run again on an ended reading, so this call may follow FINISHGETSEQ.
    Session().Finish();
    return 1;
}
