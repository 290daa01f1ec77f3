// The earlier ClustalV module: the same reader behind a reduced interface. It has
// no file test, activities, groups or about box, always shows its plain choice
// dialog, and numbers the sequences from 0.

#include "plugins/clust/ClustalReader.h"
#include "plugins/common/PluginInterface.h"
#include "plugins/common/ReaderSession.h"

namespace plugin {

FormatReader& TheReader()
{
    static ClustalReader reader;
    return reader;
}

} // namespace plugin

using plugin::Session;

KELMOR_PLUGIN_EXPORT int16_t ISVALIDGETSEQDLL()
{
    return 1;
}

// The dialog's result: 1 for Ok (also with nothing chosen), 0 for Cancel, -1 on failure.
KELMOR_PLUGIN_EXPORT int16_t INITGETSEQ(const char* path)
{
    return Session().Init(path, nullptr, 0, plugin::ChoiceStyle::Reduced, {-1, -1, false});
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQNUMSEQS()
{
    return Session().NumSeqs();
}

KELMOR_PLUGIN_EXPORT char* GETSEQNAMEBYNUM(int16_t n)
{
    return Session().NameAt(n);
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQBYNUM(int16_t n, char* buffer)
{
    return Session().SequenceAt(n, buffer);
}

KELMOR_PLUGIN_EXPORT int16_t GETSEQMAXLENGTH()
{
    return Session().MaxLength();
}

KELMOR_PLUGIN_EXPORT int16_t FINISHGETSEQ()
{
    return Session().Finish();
}

KELMOR_PLUGIN_EXPORT int16_t WEP(int16_t /*exitType*/)
{
    Session().Finish();
    return 1;
}
