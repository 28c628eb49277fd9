// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commandline.h"

#include "core/text.h"

#include <QCoreApplication>

#include <unistd.h>

#include <array>
#include <climits>
#include <initializer_list>
#include <optional>

// The command line is read by hand rather than with QCommandLineParser: the
// folder and the motifs are the raw bytes the system gave (a name in
// Latin-1 bytes must reach the disk unchanged, not through a QString), and
// the edits apply in the order they are typed, each --mode starting a new
// one, which a parser that gathers the values of each option loses.
namespace {

// Bytes from the command line are passed on with their length, so the view needs no terminating
// null byte. ShownName turns them into text for the message only; the raw value is left untouched.
QString Quoted(QByteArrayView bytes)
{
    return QCoreApplication::translate("tunabel-cli", "« %1 »")
        .arg(ShownName(std::string_view(bytes.data(), std::size_t(bytes.size()))));
}

// The match is exact and case-sensitive, so "Scan" gives nullopt. Verb::Help and Verb::Version
// cannot come from here: they are reached through the options whose alone field is set.
std::optional<Verb> VerbNamed(QByteArrayView name)
{
    if (name == "scan")
        return Verb::Scan;
    if (name == "remplace")
        return Verb::Remplace;
    if (name == "echange")
        return Verb::Echange;
    if (name == "renomme")
        return Verb::Renomme;
    if (name == "annule")
        return Verb::Annule;
    return std::nullopt;
}

// An unknown name gives nullopt, which SetMode turns into the error message that lists the three
// spellings.
std::optional<PatternMode> ModeNamed(QByteArrayView name)
{
    if (name == "commence")
        return PatternMode::CommencePar;
    if (name == "exact")
        return PatternMode::Exact;
    if (name == "efface")
        return PatternMode::Efface;
    return std::nullopt;
}

// The pattern edit that an option fills: the last one while that option is
// still unset in it, otherwise a new one. So "--mode a --motif1 x --mode b
// --motif1 y" is two edits, whatever the order inside each.
template<auto Field>
NameEdit &PatternEditFor(std::vector<NameEdit> &edits)
{
    // A swap or clean edit is complete in itself, so a pattern option after it must open a new
    // edit; otherwise the motif would land in an edit that ApplyEdits runs as a swap or a
    // cleaning. With "--motif1 x --mode exact --motif1 y", the first two options share one edit,
    // and the second --motif1 finds the field set and opens another, which then fails the final
    // check for want of a mode.
    if (edits.empty() || edits.back().swap || edits.back().clean || (edits.back().*Field).has_value())
        edits.emplace_back();
    // The reference points into the vector, so it holds only until the next edit is added. The
    // setters assign through it at once.
    return edits.back();
}

// Typed text comes as UTF-8 from a usual terminal; other bytes are taken as
// Windows-1252, like the names of old files.
QString TypedText(QByteArrayView bytes)
{
    return DisplayName(std::string_view(bytes.data(), std::size_t(bytes.size())));
}

// The swap flag also tells PatternEditFor not to fill this edit with a later --mode or motif.
NameEdit SwapEdit()
{
    NameEdit edit;
    edit.swap = true;
    return edit;
}

NameEdit CleanEdit()
{
    NameEdit edit;
    edit.clean = true;
    return edit;
}

// One bit per verb, at the position of its enum value: Remplace is 1 and Renomme is 3, so
// Verbs({Remplace, Renomme}) is 2 | 8 = 10. ParseCommandLine tests the same bit, so the verbs may
// be reordered freely, but their values must stay below the width of unsigned.
constexpr unsigned Verbs(std::initializer_list<Verb> verbs)
{
    unsigned bits = 0;
    for (const Verb verb : verbs)
        bits |= 1u << unsigned(verb);
    return bits;
}

// Each verb that works on a folder; Help and Version are left out because they never reach the
// acceptedBy test as the typed verb.
constexpr unsigned AnyVerb = Verbs({Verb::Scan, Verb::Remplace, Verb::Echange, Verb::Renomme, Verb::Annule});
constexpr unsigned EditVerbs = Verbs({Verb::Remplace, Verb::Renomme});

// What an option sets in the command; an empty text when its value is good,
// otherwise the message saying what is wrong.
using Setter = QString (*)(CliCommand &, const QByteArray &value);

// One option of tunabel-cli: the parser, its checks and --help all read the
// table below, in the order --help lists them.
struct CliOption
{
    const char *name;
    // The short spelling, or none.
    const char *shortName = nullptr;
    // What --help shows for the value (translated); none for an option that
    // takes no value.
    const char *valueName = nullptr;
    // The verbs after which the option may come.
    unsigned acceptedBy = 0;
    // An option that stands alone wherever it comes: the whole command is
    // this verb, and set is none.
    std::optional<Verb> alone;
    // ParseCommandLine calls this without a null test. A row may leave it null only if its
    // acceptedBy is 0, as the rows with alone set do, since the verb test then rejects the option
    // before the call.
    Setter set = nullptr;
    // Its line in --help (translated); lines after the first are indented.
    const char *help = nullptr;
};

QString SetFormat(CliCommand &command, const QByteArray &value)
{
    if (value == "tsv")
        command.format = OutputFormat::Tsv;
    else if (value == "json")
        command.format = OutputFormat::Json;
    else
        return QCoreApplication::translate("tunabel-cli", "format inconnu : %1 (tsv ou json)").arg(Quoted(value));
    return {};
}

// The mode is looked up before PatternEditFor is called, so a wrong value adds no edit.
QString SetMode(CliCommand &command, const QByteArray &value)
{
    const auto mode = ModeNamed(value);
    if (!mode)
        return QCoreApplication::translate("tunabel-cli", "mode inconnu : %1 (commence, exact ou efface)")
            .arg(Quoted(value));
    PatternEditFor<&NameEdit::mode>(command.edits).mode = mode;
    return {};
}

// One setter serves both motifs; the member pointer chooses which field is tested for being
// already set and which one is filled. An empty value still counts as set, so "--motif1=" is a
// motif that is present but empty.
template<std::optional<QString> NameEdit::*Motif>
QString SetMotif(CliCommand &command, const QByteArray &value)
{
    PatternEditFor<Motif>(command.edits).*Motif = TypedText(value);
    return {};
}

// The array size must follow the number of rows: too many rows do not compile, and too few leave a
// trailing row whose name is null. The texts are only marked for translation here and are
// translated when HelpText or a message uses them. The lambdas must capture nothing, or they would
// not convert to the Setter function pointer.
const std::array<CliOption, 10> Options{{
    {"--ignorer-renommes", nullptr, nullptr, AnyVerb, std::nullopt,
     [](CliCommand &command, const QByteArray &) {
         command.skipRenamed = true;
         return QString();
     },
     QT_TRANSLATE_NOOP("tunabel-cli", "ignore les fichiers dont le nom contient « - »")},
    {"--format", nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "tsv|json"), AnyVerb, std::nullopt, SetFormat,
     QT_TRANSLATE_NOOP("tunabel-cli", "format de la liste (tsv par défaut)")},
    {"--mode", nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "commence|exact|efface"), EditVerbs, std::nullopt, SetMode,
     QT_TRANSLATE_NOOP("tunabel-cli",
                       "mode du remplacement (« Commence par », « Exact »,\n"
                       "« Efface ») ; commence une nouvelle modification")},
    {"--motif1", nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "TEXTE"), EditVerbs, std::nullopt,
     SetMotif<&NameEdit::motif1>, QT_TRANSLATE_NOOP("tunabel-cli", "Motif 1 (« * » sépare la borne de « Efface »)")},
    {"--motif2", nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "TEXTE"), EditVerbs, std::nullopt,
     SetMotif<&NameEdit::motif2>, QT_TRANSLATE_NOOP("tunabel-cli", "Motif 2 (vide par défaut)")},
    {"--echange", nullptr, nullptr, EditVerbs, std::nullopt,
     [](CliCommand &command, const QByteArray &) {
         // Each use adds its own edit, in its typed place: "--echange --mode exact --motif1 a"
         // swaps first and then replaces, while the other order replaces first.
         command.edits.push_back(SwapEdit());
         return QString();
     },
     QT_TRANSLATE_NOOP("tunabel-cli", "échange interprète et titre (remplace, renomme)")},
    {"--nettoie", nullptr, nullptr, EditVerbs, std::nullopt,
     [](CliCommand &command, const QByteArray &) {
         command.edits.push_back(CleanEdit());
         return QString();
     },
     QT_TRANSLATE_NOOP("tunabel-cli",
                       "refait chaque nom de ce que dit son fichier\n"
                       "(« Nettoyer ») : « Interprète - Titre », crédits et\n"
                       "dates écartés ; un nom incertain reste tel quel\n"
                       "(remplace, renomme)")},
    {"--oui", nullptr, nullptr, Verbs({Verb::Renomme, Verb::Annule}), std::nullopt,
     [](CliCommand &command, const QByteArray &) {
         command.confirmed = true;
         return QString();
     },
     QT_TRANSLATE_NOOP("tunabel-cli", "renomme ou annule sans poser la question")},
    {"--help", "-h", nullptr, 0, Verb::Help, nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "affiche cette aide")},
    {"--version", "-V", nullptr, 0, Verb::Version, nullptr, QT_TRANSLATE_NOOP("tunabel-cli", "affiche la version")},
}};

// Only a full spelling matches; abbreviations do not. The short name is tested for null first
// because most rows have none. The result points into the constant table, so it stays valid, and
// null means no such option.
const CliOption *OptionNamed(QByteArrayView name)
{
    for (const CliOption &option : Options) {
        if (name == option.name || (option.shortName && name == option.shortName))
            return &option;
    }
    return nullptr;
}

// The path must not be empty, since front() is read without a test; ParseCommandLine refuses an
// empty name before calling. The work is on bytes alone: nothing is looked up on disk except the
// current folder, and "..", links and inner "./" are kept.
std::string AbsoluteDirectory(QByteArrayView typed)
{
    std::string path(typed.data(), std::size_t(typed.size()));
    // Trailing slashes go, but the last character stays, so "kar//" becomes "kar" and "//" becomes
    // "/" rather than an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.front() == '/')
        return path;
    std::array<char, PATH_MAX> cwd{};
    if (!::getcwd(cwd.data(), cwd.size()))
        return path;
    const std::string current(cwd.data());
    if (path == ".")
        return current;
    // At the root the current folder already ends in a slash, so "kar" becomes "/kar" and not
    // "//kar"; from "/home" it becomes "/home/kar".
    return (current == "/" ? current : current + '/') + path;
}

// The directory stays empty here. That suits Help and Version, which main answers without reading
// it.
ParsedCommandLine Only(Verb verb)
{
    CliCommand command;
    command.action = verb;
    return {command, {}};
}

// The missing command is what marks a failure: main tests the optional, then prints the message.
ParsedCommandLine Failure(const QString &message)
{
    return {std::nullopt, message};
}

} // namespace

ParsedCommandLine ParseCommandLine(const QList<QByteArray> &arguments)
{
    // This pass runs before the verb is read, so "--help" works with no verb or after a wrong one.
    // It looks at whole arguments only: "--motif1 -h" asks for help, while "--motif1=-h" keeps
    // "-h" as the motif.
    for (const QByteArray &argument : arguments) {
        // After "--" nothing is an option, so "scan -- --help" lists a folder named "--help".
        if (argument == "--")
            break;
        if (const CliOption *option = OptionNamed(argument); option && option->alone)
            return Only(*option->alone);
    }
    if (arguments.isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli",
                                                   "commande manquante (scan, remplace, echange ou renomme) ; "
                                                   "voir tunabel-cli --help"));
    // The verb must be the first argument; an option typed before it is taken for an unknown
    // command.
    const auto verb = VerbNamed(arguments.first());
    if (!verb)
        return Failure(
            QCoreApplication::translate("tunabel-cli", "commande inconnue : %1 (scan, remplace, echange ou renomme)")
                .arg(Quoted(arguments.first())));
    const QString verbName = QString::fromLatin1(arguments.first());

    CliCommand command;
    command.action = *verb;
    QList<QByteArray> positionals;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        // A lone "-" and an empty argument count as positionals; the empty one is refused later
        // with its own message. Any other name that starts with a dash needs "--" before it, or a
        // spelling such as "./-kar".
        if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
            positionals.append(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first equals sign separates, so "--motif1=a=b" gives the name "--motif1" and
        // the value "a=b".
        const qsizetype equals = argument.indexOf('=');
        const QByteArray name = equals < 0 ? argument : argument.left(equals);
        const CliOption *option = OptionNamed(name);
        // An option that exists but does not suit the verb gets the same message as an unknown
        // one: "scan --oui" fails here. So does "--help=x", which the first pass does not match
        // and whose acceptedBy is 0.
        if (!option || !(option->acceptedBy & (1u << unsigned(*verb))))
            return Failure(QCoreApplication::translate("tunabel-cli", "option inconnue pour « %1 » : %2")
                               .arg(verbName, TypedText(name)));
        QByteArray value;
        if (option->valueName) {
            if (equals >= 0) {
                value = argument.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like, even with a leading dash, and
                // the increment keeps the loop from reading it again as an option or a positional.
                value = arguments.at(++i);
            } else {
                return Failure(QCoreApplication::translate("tunabel-cli", "valeur manquante pour %1")
                                   .arg(QString::fromLatin1(name)));
            }
        } else if (equals >= 0) {
            return Failure(
                QCoreApplication::translate("tunabel-cli", "%1 ne prend pas de valeur").arg(QString::fromLatin1(name)));
        }
        // Setters run in typed order, which is what keeps the edits in order. For --format the
        // last one typed wins. The first error ends the parsing.
        if (const QString error = option->set(command, value); !error.isEmpty())
            return Failure(error);
    }

    if (positionals.isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli", "répertoire manquant pour « %1 »").arg(verbName));
    if (positionals.size() > 1)
        return Failure(
            QCoreApplication::translate("tunabel-cli", "argument en trop : %1").arg(Quoted(positionals.at(1))));
    if (positionals.first().isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli", "nom de répertoire vide"));
    // The folder is made absolute only once it is known to be single and not empty.
    command.directory = AbsoluteDirectory(positionals.first());

    bool anyPattern = false;
    bool anyClean = false;
    // Completeness can be judged only now, since a pattern's mode and motifs may come in either
    // order. ApplyEdits reads motif1 without testing it, so this check must stay; motif2 may be
    // missing and then counts as empty text.
    for (const NameEdit &edit : command.edits) {
        anyClean = anyClean || edit.clean;
        if (edit.swap || edit.clean)
            continue;
        anyPattern = true;
        if (!edit.mode)
            return Failure(QCoreApplication::translate("tunabel-cli",
                                                       "--mode manquant (commence, exact ou efface) pour un motif"));
        if (!edit.motif1)
            return Failure(QCoreApplication::translate("tunabel-cli", "--motif1 manquant pour --mode"));
    }
    // A swap alone does not satisfy "remplace", so "remplace DIR --echange" is refused. "renomme"
    // may have no edit at all: it then uses the names as the scan proposes them.
    if (command.action == Verb::Remplace && !anyPattern && !anyClean)
        return Failure(
            QCoreApplication::translate("tunabel-cli", "« remplace » attend --mode et --motif1, ou --nettoie"));
    // "echange" accepts none of the options that add edits, so the list is empty here and this
    // swap is its only edit.
    if (command.action == Verb::Echange)
        command.edits.push_back(SwapEdit());
    return {command, {}};
}

QString HelpText()
{
    // The option column is 25 wide; a longer synopsis has its text on the
    // next line.
    constexpr qsizetype Column = 25;
    // Two spaces of margin plus the column make 27, the position where the texts of the commands
    // below also start.
    const QString indent(2 + Column, u' ');
    QString options;
    for (const CliOption &option : Options) {
        QString synopsis = QString::fromLatin1(option.name);
        if (option.shortName)
            synopsis = QString::fromLatin1(option.shortName) + QLatin1String(", ") + synopsis;
        if (option.valueName)
            synopsis += u' ' + QCoreApplication::translate("tunabel-cli", option.valueName);
        options += QLatin1String("  ") + synopsis;
        // "-h, --help" is 10 characters and gets 15 spaces. "--mode commence|exact|efface" is 28,
        // so its text moves to the next line. A synopsis of exactly 25 moves too, as no space
        // would be left between it and its text.
        options += synopsis.size() < Column ? QString(Column - synopsis.size(), u' ') : QLatin1Char('\n') + indent;
        // The translation is looked up with the bare line breaks of the table and indented
        // afterwards; indenting first would change the key and miss the translated text.
        options += QCoreApplication::translate("tunabel-cli", option.help)
                       .replace(QLatin1Char('\n'), QLatin1Char('\n') + indent)
            + QLatin1Char('\n');
    }
    return QCoreApplication::translate(
               "tunabel-cli",
               "Utilisation : tunabel-cli COMMANDE RÉPERTOIRE [OPTIONS]\n"
               "\n"
               "Renomme les fichiers karaoké (.kar) d'un répertoire d'après leurs balises @T,\n"
               "comme la fenêtre de Tunabel, et les range dans final, doublon ou TailleDifferente.\n"
               "\n"
               "Commandes :\n"
               "  scan RÉPERTOIRE          liste les fichiers et le nom proposé pour chacun\n"
               "  remplace RÉPERTOIRE      liste après un « Remplace » sur toutes les lignes\n"
               "                           (essai à blanc : rien n'est déplacé)\n"
               "  echange RÉPERTOIRE       liste après un « Echange » sur toutes les lignes\n"
               "                           (essai à blanc : rien n'est déplacé)\n"
               "  renomme RÉPERTOIRE       applique les modifications données, dans l'ordre,\n"
               "                           puis déplace les fichiers et liste ce qui reste\n"
               "  annule RÉPERTOIRE        remet à leur ancien nom les fichiers du dernier\n"
               "                           renommage non annulé, puis liste le répertoire\n"
               "\n"
               "Options :\n")
        + options
        + QCoreApplication::translate(
               "tunabel-cli",
               "\n"
               "La liste donne, pour chaque fichier, son nom (fileName), le nom proposé\n"
               "(finalName), le dossier où un renommage l'enverrait aujourd'hui (destination :\n"
               "final, doublon, TailleDifferente, ou reste s'il resterait dans le répertoire)\n"
               "et les octets exacts de son nom en base64 (rawName). En tsv, les tabulations,\n"
               "retours à la ligne et barres obliques inverses des noms s'écrivent \\t, \\n, \\r\n"
               "et \\\\.\n"
               "\n"
               "Chaque renommage est noté, avant chaque déplacement, dans le fichier caché\n"
               ".tunabel-journal du répertoire : « annule » s'en sert, même après un\n"
               "renommage interrompu. Un fichier déplacé, modifié ou remplacé depuis, ou dont\n"
               "l'ancien nom est pris, reste où il est.\n"
               "\n"
               "Code de sortie : 0 quand tout ce qui était demandé est fait, 1 quand des\n"
               "fichiers sont restés dans le répertoire (ou que le renommage a été refusé),\n"
               "quand « annule » en laisse où le renommage les avait mis ou n'a rien à\n"
               "annuler, 2 pour une commande incorrecte, un répertoire illisible ou une liste\n"
               "qui n'a pas pu être écrite, 130 ou 143 quand SIGINT ou SIGTERM a interrompu\n"
               "un renommage (le déplacement en cours s'achève et le bilan est écrit).\n");
}
