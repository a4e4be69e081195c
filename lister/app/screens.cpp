// The help, product-information and packaged-files screens: mark-up lines
// below the title banner, ended through endLine so that they page like a
// listing; and the one-line answer of --version.
#include "lister/app/screens.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "lister/options/product.h"
#include "lister/output/channel.h"
#include "lister/output/markup.h"
#include "lister/output/paging.h"
#include "lister/output/title.h"
#include "shared/display_settings.h"

namespace {

// A blank line of a screen: one extra line end, no mark-up.
constexpr const char* kBlankLine = nullptr;

// A null entry is a blank line, and each other entry is one row of mark-up. The comma after every
// literal matters: without it the compiler joins two neighbours into one row and reports nothing.
// Some rows promise behaviour coded elsewhere and must change with it. For the template,
// writeBatchLine replaces only the first ^, so "COPY ^ *.BU" gives COPY C:\FOO\SAMPLE.TXT *.BU,
// while "ATTRIB +R" has no mark and gets one blank and then the path.
const char* const kHelpLines[] = {
    "~G ~@ is a powerful replacement for the DOS DIR command.  It uses color",
    "~G to point out common file types.  It also offers several features not found in",
    "~G many other directory programs.  The syntax is:",
    kBlankLine,
    "~C QVEL [drive:][path][file pattern,file pattern,...] [options]",
    kBlankLine,
    "~C [drive:][path]",
    "              ~GSpecified drive and/or directory to list.",
    "~C [file pattern,file pattern, ...]",
    "              ~GOne to many file patterns separated by commas without spaces.",
    "              ~GExamples:   ~CQVEL~G show current directory",
    "              ~G            ~CQVEL C:\\FOO\\*.C~G show all *.C files in C:\\FOO",
    "              ~G            ~CQVEL C:\\FOO\\*.CPP,*.H~G show all *.CPP and *.H files",
    "~C [options]~G",
    "~C /![file pattern,file pattern, ...]",
    "~C  Patterns to   ~GOne to many file patterns separated by commas without",
    "~C  exclude       ~Gspaces.  Example: ~C/!*.EXE,*.COM~G excludes executables.",
    "~C /A[filters]    ~GFilter files by ~C[A]~Gttribute criteria.",
    "~C  attribute~G     ~CD~G  Directories                   ~CR~G  Read-only files",
    "~C  filters~G       ~CH~G  Hidden files                  ~CA~G  Files ready for archiving",
    "                ~CS~G  System files                  ~C-~G  Prefix meaning \"not\"",
    "~C /B[\"template\"]~G Generate ~C[B]~Gatch command file (default is QVELTEMP.BAT).",
    "~C  \"template\" ~G   Template is used with filenames to create the command lines.",
    "~C                ~C^~G may be used for file name substitution position.",
    "                ~GExamples: ~C/B\"ATTRIB +R\"~G generates ATTRIB +R C:\\FOO\\SAMPLE.TXT",
    "              ~G            ~C/B\"COPY ^ *.BU\"~G generates COPY C:\\FOO\\SAMPLE.TXT *.BU",
    "                Use ~CQVELBATCH~G environment variable to specify file name & path.",
    "~C /C ~G            ~C[C]~Glear the screen first.",
    "~C /D ~G            Display ~C[D]~Girectory sizes.",
    "~C /D[filter]     ~GFilter files by ~C[D]~Gate criteria.",
    "~C  date     ~G     ~CMMDDYY,MMDDYY~G for inclusive date range or",
    "~C  filter ~G       ~CopMMDDYY~G, where ~Cop~G is:",
    "                  ~CGT~G Greater Than   ~CGE~G Greater than or Equal     ~CEQ~G EQual",
    "                  ~CLT~G Less Than      ~CLE~G Less than or Equal",
    "~C /E ~G            Do NOT show inverted background for r~C[E]~Gad only files.",
    "~C /F ~G            Display ~C[F]~Gull file sizes where possible.",
    "~C /H ~G            Display ~C[H]~Gelp.",
    "~C --help ~G        Same as ~C/H~G.  ~C--version~G shows the product name and version.",
    "~C /I ~G            Display product ~C[I]~Gnformation.",
    "~C /J ~G            Display list of files packaged with this product version.",
    "~C /L ~G            Show file names in ~CL~Gower Case.",
    "~C /LR ~G           Left to Right ordering. ~C[LR]~G <Default=up/down>",
    "~C /M ~G            ~C[M]~Ginimum output.  No heading or drive info displays.",
    "~C /N ~G            Use A~C[N]~GSI color controls.",
    "~C /O[Sort Order]~G List by files in sorted ~C[O]~Grder.",
    "~C  sort order~G    ~CN~G  By name (alphabetic)          ~CS~G  By size (smallest first)",
    "                ~CE~G  By extension(alphabetic)      ~CD~G  By date (oldest first)",
    "                ~CG~G  Group directories first       ~C-~G  Prefix to reverse order",
    "~C /P ~G            ~C[P]~Gause support off.",
    "~C /R ~G            ~C[R]~Gedirectable display (for printing).",
    "~C /S[A] ~G         Display files in specified directory and all ~C[S]~Gubdirectories",
    "~G                Use ~C/SA~G to include empty directory paths in output",
    "~C /S[filter]     ~GFilter files by ~C[S]~Gize criteria.",
    "~C  size   ~G       ~Cop#####[K or M]~G, where ~Cop~G is:",
    "~C  filter ~G         ~CGT~G Greater Than   ~CGE~G Greater than or Equal     ~CEQ~G EQual",
    "                  ~CLT~G Less Than      ~CLE~G Less than or Equal",
    "~C /T ~G            Suppress display of runtime ~C[T]~Gimestamp.",
    "~C /X ~G            Use e~C[X]~Gtended color support.",
    "~C /Z ~G            Pause before ending program. (useful under OS/2) ",
    "~C /# ~G            Where # is ~C0~G, ~C1~G, ~C2~G, ~C3~G, ~C4~G, or ~C6~G",
    "               ~C 0 ~GAutomatically show maximum nr of columns.  Each column",
    "                  shows the file size and name (default under Windows 95).",
    "               ~C 1 ~Gcolumn showing name, size, attributes, date/time (w/secs),",
    "                  and the long file name (if applicable).",
    "               ~C 2 ~Gcolumns showing name, size, attributes, and date/time",
    "               ~C 3 ~Gcolumns showing name, size, and attributes",
    "               ~C 4 ~Gcolumns showing name and size (default under DOS)",
    "               ~C 6 ~Gcolumns showing name only",
    kBlankLine,
    "~GThe following options are included to support Windows 95/VFAT file systems:",
    "~C /WA ~G           Always show long file names when ~C/1~G option is in use",
    "~C /WC ~G           Filter files based on file pattern case. ",
    "~C /WD ~G           Force \"down-level\" DOS calls (do not use VFAT). ",
    "~C /W[Name Type]~G  ~GSpecify which file names to match against,   ",
    "                where ~C[Name Type]~G is:",
    "                ~CS~G  8.3 short names   ~CL~G  VFAT long names  ~CB~G  Use Both (default)",
    kBlankLine,
    "~GSwitches may be preset in the ~CQVELCMD~G environment variable.  Override",
    "preset switches by suffixing any switch with an ~CO~G.  For example, ~C/DO~G.",
    kBlankLine,
};

// The help screen's last line; the run's closing blank follows it on the same row.
const char kHelpClosingLine[] = "~W~@ ~&~G- use the ~C/I~G option for more information about this product.";

// This text repeats facts that the code holds separately: batchFileName reads QVELBATCH, and
// showVersionLine writes the same (Custom) mark. A change to either needs the matching words
// changed here, since nothing ties them together.
const char* const kInfoLines[] = {
    "~W~@ ~&~Gis a color directory lister that replaces the DOS DIR command.",
    "~GIt colors each file by its extension, selects files by name, attribute,",
    "~Gdate and size, sorts them, totals them and can write a batch file that",
    "~Gapplies a command to every file listed.",
    kBlankLine,
    "~G~@ runs under DOS, in the DOS windows of Windows 95, where it shows and",
    "~Gmatches long file names, and under OS/2.",
    kBlankLine,
    "~GThe colors, the border style and the extension color table can be changed",
    "~Gwith ~CQVELCUST.EXE~G, which writes them into a copy of ~CQVEL.EXE~G.  A customized",
    "~Gcopy shows ~W(Custom)~G after its version in the title line.",
    kBlankLine,
    "~GSwitches you always use can be preset in the ~CQVELCMD~G environment variable,",
    "~Gand the batch file of ~C/B~G can be named in ~CQVELBATCH~G.  ~CQVEL.TXT~G has the",
    "~Gfull documentation, ~C/H~G a summary of the options, and ~C/J~G the list of files",
    "~Gthat belong to this version.",
};

// Fixed text: the disk is not searched for these files. Descriptions start after 15 columns, not
// counting the two-character colour codes: QVEL.EXE takes 8 and 7 blanks, QVELCUST.EXE 12 and 3,
// and the continuation row starts with 15 blanks. A new entry has to be padded the same way to
// stay in line.
const char* const kFileListLines[] = {
    "~YThe following files come with this version of ~@:",
    kBlankLine,
    "~CQVEL.EXE       ~G~@ directory program",
    "~CQVELCUST.EXE   ~GProgram allowing users to customize QVEL colors",
    "               and file extensions.",
    "~CQVEL.TXT       ~GDetailed documentation concerning how to use ~@",
    "~CWHATSNEW.TXT   ~GChanges and new features in this version of ~@",
    "~CFILE_ID.DIZ    ~GBBS file information",
    "",  // an empty mark-up line, printed like any other
    "~YPlease include ~Gall~Y these files when distributing ~@.  If",
    "~Yyou do not have these files, you do not have a complete version",
    "~Yof ~@.",
};

// The common top of the help, information and file-list screens. Unlike runListing it does not
// test /M before the banner, and it writes no line with the time of the run.
void printFrame(const COptions& options) {
  printText("\n");
  printTitleBanner(options);
  // The banner leaves its row open. The first call ends that row and the second leaves an empty
  // one above the text; with only one, the text would start directly under the banner.
  endLine();
  endLine();
}

// Taking the array by reference lets the compiler supply N, so rows can be added or removed
// without a count to keep in step. Null and empty entries count too: kFileListLines gives 12. A
// plain pointer does not compile here, which keeps a wrong length out.
template <size_t N>
void printLines(const char* const (&lines)[N]) {
  // The cast makes the narrowing from size_t explicit; the tables hold at most some dozens of
  // rows, far within an int.
  printMarkupLines(lines, static_cast<int>(N));
}

}  // namespace

// Returns to runLister, which then pauses for /Z and exits. Q at the paging prompt ends the
// process from inside the printing, so nothing that must happen may be placed after these calls.
void showHelpScreen(const COptions& options) {
  printFrame(options);
  printLines(kHelpLines);
  // Kept out of the table because its row has to stay open. Under /Z, endOfRunPause ends the row
  // itself before it shows its prompt.
  printMarkup(kHelpClosingLine);
}

// runLister gets here only when neither help nor the version was asked for, so /H together with /I
// shows the help alone.
void showInfoScreen(const COptions& options) {
  printFrame(options);
  printLines(kInfoLines);
}

// Skips printFrame, as a banner would break the single line. The trimming loop tests for an empty
// string first, because back() on one is undefined; a version of "1.0 " becomes "1.0".
void showVersionLine() {
  // The version carries a blank for the banner's "%s %s"; one line for a
  // script has none at its end.
  std::string version = productVersion();
  while (!version.empty() && version.back() == ' ') version.pop_back();
  // Only this exact value marks a customized copy; any other counts as the standard one.
  const bool customized = displaySettings().customizedMark == kCustomizedMarkValue;
  // Room for 63 characters and the terminating null. The longer format uses 11 of them itself,
  // which leaves 52 for name and version together; beyond that snprintf cuts the end, the line
  // feed first.
  char line[64];
  // Both formats take the same two strings in the same order, so one argument list serves either.
  std::snprintf(line, sizeof line, customized ? "%s %s (Custom)\n" : "%s %s\n", productName(),
                version.c_str());
  // Without /Z, runLister then clears restoreScreen and nothing follows this line on standard
  // output. The exit path still flushes and checks for a write error, so a failed write ends the
  // run with status 1.
  printToStandardOutput(line);
}

// The last choice in runLister: /J has an effect only without help, version and product
// information.
void showFileListScreen(const COptions& options) {
  printFrame(options);
  printLines(kFileListLines);
}
