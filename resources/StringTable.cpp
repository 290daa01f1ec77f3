/*
 * Looks up the program's fixed texts by number. The texts sit in one constant map that is built on
 * the first lookup and then kept for the rest of the run; StringText searches it and hands out
 * references to its strings, so a lookup copies nothing. A number without an entry is not an error
 * but yields an empty text. The numbers are shared with the callers as function codes, command ids
 * and menu positions, so renumbering an entry silently breaks the lookup that relied on it.
 */
#include "resources/StringTable.h"

#include <map>

namespace {

// A function-local static is initialised when control first reaches it, so the map is ready even
// for a lookup made while other globals are still being constructed. The language runs that
// initialisation once, also when several threads arrive together.
const std::map<int, std::string>& table()
{
    // Ids need not be consecutive or in order, since the map sorts them, but each must be unique:
    // a repeated id still compiles and one of its two texts is dropped without notice. Some ranges
    // follow a pattern worth keeping. Codes 10 to 14 repeat 0 to 4 for spatial sites, so 2 and 12
    // are both maxima. From 20 to 31 each group takes three ids, as in 20 + 3 * 2 + 1 = 27, the
    // side chain of the current site. For the popups, position 3 gives 1998 + 3 = 2001. Rewording
    // a text that doubles as a settings key changes that key too.
    static const std::map<int, std::string> texts = {
        // Names of the characteristic functions; the function code is the id.
        {0, "Average for site"},
        {1, "Minimum for site"},
        {2, "Maximum for site"},
        {3, "Amplitude for site"},
        {4, "Sum for site"},
        {5, "A-helix Periodicity Moment"},
        {6, "Pi-helix Periodicity Moment"},
        {7, "Flat B-strand Periodicity Moment"},
        {8, "Twist B-strand Periodicity Moment"},
        {9, "3/10-helix Periodicity Moment "},
        {10, "Average for spatial site"},
        {11, "Minimum for spatial site"},
        {12, "Maximum for spatial site"},
        {13, "Amplitude for spatial site"},
        {14, "Sum for spatial site"},

        // Drawing elements of the 3D window (also settings-file key names).
        {20, "Protein Backbone"},
        {21, "Protein Side Chain"},
        {22, "Protein CA-atom"},
        {23, "Site Backbone"},
        {24, "Site Side chain"},
        {25, "Site CA-atom"},
        {26, "Current Site Backbone"},
        {27, "Current Site Side Chain"},
        {28, "Current Site CA-atom"},
        {29, "Neighbor Backbone"},
        {30, "Neighbor Side Chain"},
        {31, "Neighbor CA-atom"},
        {32, "Background"},

        // Text elements of the sequence window (also settings-file key names).
        {40, "Name and Activity"},
        {41, "Sequence"},
        {42, "Sites"},
        {43, "Current site"},
        {44, "Neighbor"},

        // Messages.
        {61, "Too Many Timers in system"},
        {62, "Minimum < 1"},
        {63, "Min > Max"},
        {64, "Maximal Number > 8"},
        {65, "Number of Factors < Minimal Number"},
        {66, "Function is not specified"},
        {67, "Property is not specified"},
        {68, "Site is not selected"},
        {69, "Empty search string"},
        {70, "X - calculated activity"},
        {73, "X - calculated, Y - measured   activity"},
        {77, "The turn step must be a whole number of degrees from 1 to 359."},
        {78, "The scale coefficient must be a number above 1 and not above 3."},
        {81, "You may delete only gap"},
        {84, "The number of regression factors is less than chosen minimal number."},
        {88, "Site is created"},
        {91, "Significant results are absent"},
        {92, "All activities are equal"},
        // Save-family filter: description|pattern pairs.
        {104, "KELMOR files|*.nsa|CLUSTALV files|*.aln|PEARSON files|*.ssq"},
        {110, "Properties are loaded"},
        {111, "Family file has been changed.\n Save before closing?"},
        {112, "Memory error. Close the program and try again."},
        {113, "Select a site in the sequences"},
        {114, "Too many empty sequences"},
        {115, "The family of proteins is not selected"},
        {116, "The set of amino acid properties is absent."},
        {117, "Size of name length: [0,30]"},
        {118, "Size of activity window: [0,9]"},
        {119, "C is equal to ZERO"},
        {120, "Maximum is equal to ZERO"},
        {121, "Error load Library"},
        {122, "Too many sequences"},
        {123, "Invalid file format"},
        {124, "Too long sequences"},

        // Status-bar help of the menu commands (id = command id).
        {300, "Cascade presentation of windows"},
        {301, "Tile presentation of windows"},
        {1025, "Loads a set of amino acid properties"},
        {1026, "Loads a family of proteins"},
        {1028, "Loads protein 3D structure"},
        {1029, "Opens an existing, previously saved project"},
        {1030, "Changing the activities"},
        {1031, "Saves the table of calculation results"},
        {1032, "Saves current settings"},
        {1033, "Saves the family of proteins in Kelmor's formats"},
        {1035, "Closing amino acid properties"},
        {1036, "Closing the family of proteins"},
        {1038, "Closing protein 3D structure"},
        {1039, "Quits Kelmor and prompts to save the sequences"},
        {1042, "Show created sites"},
        {1048, "Reflect spatial environments for current site"},
        {1049, "Aligns sequences in current site"},
        {1050, "Finds the specified amino acid string"},
        {1051, "Repeats the last search forward"},
        {1052, "Repeats the last search backward"},
        {1056, "Selects mode of gap treatment"},
        {1057, "Selects the parameters of 3D functions"},
        {1058, "Selects the property to be displayed on the status string"},
        {1059, "Changes the mode to display sequences"},
        {1060, "Includes or excludes displaying 2D structure in the screen"},
        {1061, "Changes the settings in protein sequences window"},
        {1062, "Changes the settings in 3D structure window"},
        {1072, "Fits the structure into the 3D window"},
        {1063, "Rearranges the proteins into a specified order"},
        {1065, "Permission to change the aa in the sequences of protein"},
        {1066, "Defines the set of regression factors"},
        {1067, "Starts the analysis"},
        {1068, "Displays the last results of analysis"},
        {1069, "Get version and copyright information"},
        {1070, "Get help"},
        {1071, "Tests how well random activities fit, against the kept results"},
        {1073, "Cross-validates the whole search: each fold predicted by a search without it"},
        {1081, "Undoes the last change to the family, the sites or the factor sets"},
        {1082, "Redoes the change undone last"},
        {1083, "Copies the residues of the current site as text"},
        {1084, "Lists the keys of the sequence and 3D windows"},
        {1085, "Opens a family, project or structure used lately"},
        {1086, "Reads the activities of the proteins from a CSV or TSV table"},

        // Status-bar help of the menu-bar popups (id = 1998 + position).
        {1998, "Open, save files and activity management"},
        {1999, "Viewing sites list and 3D site creation"},
        {2000, "Motif searching"},
        {2001, "Align the current site"},
        {2002, "Set the attributes of pictures and calculations"},
        {2003, "Analysis of family of proteins"},
        {2004, "Working with the results of calculations"},
        {2005, "Arrange and list window"},
        {2006, "Access online help"},
        {2007, "Undo, redo and copy"},
    };
    return texts;
}

} // namespace

// The reference stays valid until the program's statics are destroyed, so callers may keep it
// without copying. Id 0 is a real entry, the first function name, and cannot stand for "no text";
// a negative id has no entry. As no entry holds an empty string, an empty answer means that the id
// is absent.
const std::string& StringText(int id)
{
    // It must be static because a reference to it is returned; an ordinary local would be gone by
    // the time the caller read it.
    static const std::string empty;
    const auto& texts = table();
    auto it = texts.find(id);
    // Both branches are const strings that outlive the call, so the conditional yields a reference
    // and not a temporary copy. Id 70 gives "X - calculated activity", while 71 is not in the map,
    // so find returns end() and the empty text is chosen.
    return it == texts.end() ? empty : it->second;
}
