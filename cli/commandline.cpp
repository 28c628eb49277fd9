#include "commandline.h"

#include "text.h"

#include <QCoreApplication>

#include <unistd.h>

#include <array>
#include <climits>

namespace {

QString Quoted(QByteArrayView bytes)
{
    return QCoreApplication::translate("tunabel-cli", "« %1 »")
        .arg(DisplayName(std::string_view(bytes.data(), std::size_t(bytes.size()))));
}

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
    return std::nullopt;
}

bool TakesValue(QByteArrayView option)
{
    return option == "--format" || option == "--mode" || option == "--motif1" || option == "--motif2";
}

bool VerbAccepts(Verb verb, QByteArrayView option)
{
    if (option == "--format" || option == "--ignorer-renommes")
        return true;
    const bool edit = option == "--mode" || option == "--motif1" || option == "--motif2" || option == "--echange";
    if (verb == Verb::Remplace)
        return edit;
    if (verb == Verb::Renomme)
        return edit || option == "--oui";
    return false;
}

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
NameEdit &PatternEditFor(std::vector<NameEdit> &edits, bool (*isSet)(const NameEdit &))
{
    if (edits.empty() || edits.back().Swap || isSet(edits.back()))
        edits.emplace_back();
    return edits.back();
}

// Typed text comes as UTF-8 from a usual terminal; other bytes are taken as
// Windows-1252, like the names of old files.
QString TypedText(QByteArrayView bytes)
{
    return DisplayName(std::string_view(bytes.data(), std::size_t(bytes.size())));
}

std::string AbsoluteDirectory(QByteArrayView typed)
{
    std::string path(typed.data(), std::size_t(typed.size()));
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
    return (current == "/" ? current : current + '/') + path;
}

ParsedCommandLine Only(Verb verb)
{
    CliCommand command;
    command.Action = verb;
    return {command, {}};
}

NameEdit SwapEdit()
{
    NameEdit edit;
    edit.Swap = true;
    return edit;
}

ParsedCommandLine Failure(const QString &message)
{
    return {std::nullopt, message};
}

} // namespace

ParsedCommandLine ParseCommandLine(const QList<QByteArray> &arguments)
{
    for (const QByteArray &argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return Only(Verb::Help);
        if (argument == "--version" || argument == "-V")
            return Only(Verb::Version);
    }
    if (arguments.isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli", "commande manquante (scan, remplace, echange ou renomme) ; "
                                      "voir tunabel-cli --help"));
    const auto verb = VerbNamed(arguments.first());
    if (!verb)
        return Failure(QCoreApplication::translate("tunabel-cli", "commande inconnue : %1 (scan, remplace, echange ou renomme)")
                           .arg(Quoted(arguments.first())));
    const QString verbName = QString::fromLatin1(arguments.first());

    CliCommand command;
    command.Action = *verb;
    QList<QByteArray> positionals;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
            positionals.append(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf('=');
        const QByteArray option = equals < 0 ? argument : argument.left(equals);
        if (!VerbAccepts(*verb, option))
            return Failure(QCoreApplication::translate("tunabel-cli", "option inconnue pour « %1 » : %2").arg(verbName, TypedText(option)));
        QByteArray value;
        if (TakesValue(option)) {
            if (equals >= 0) {
                value = argument.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                return Failure(QCoreApplication::translate("tunabel-cli", "valeur manquante pour %1").arg(QString::fromLatin1(option)));
            }
        } else if (equals >= 0) {
            return Failure(QCoreApplication::translate("tunabel-cli", "%1 ne prend pas de valeur").arg(QString::fromLatin1(option)));
        }

        if (option == "--format") {
            if (value == "tsv")
                command.Format = OutputFormat::Tsv;
            else if (value == "json")
                command.Format = OutputFormat::Json;
            else
                return Failure(QCoreApplication::translate("tunabel-cli", "format inconnu : %1 (tsv ou json)").arg(Quoted(value)));
        } else if (option == "--ignorer-renommes") {
            command.SkipRenamed = true;
        } else if (option == "--oui") {
            command.Confirmed = true;
        } else if (option == "--echange") {
            command.Edits.push_back(SwapEdit());
        } else if (option == "--mode") {
            const auto mode = ModeNamed(value);
            if (!mode)
                return Failure(QCoreApplication::translate("tunabel-cli", "mode inconnu : %1 (commence, exact ou efface)").arg(Quoted(value)));
            PatternEditFor(command.Edits, [](const NameEdit &e) { return e.Mode.has_value(); }).Mode = mode;
        } else if (option == "--motif1") {
            PatternEditFor(command.Edits, [](const NameEdit &e) { return e.Motif1.has_value(); }).Motif1 =
                TypedText(value);
        } else if (option == "--motif2") {
            PatternEditFor(command.Edits, [](const NameEdit &e) { return e.Motif2.has_value(); }).Motif2 =
                TypedText(value);
        }
    }

    if (positionals.isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli", "répertoire manquant pour « %1 »").arg(verbName));
    if (positionals.size() > 1)
        return Failure(QCoreApplication::translate("tunabel-cli", "argument en trop : %1").arg(Quoted(positionals.at(1))));
    if (positionals.first().isEmpty())
        return Failure(QCoreApplication::translate("tunabel-cli", "nom de répertoire vide"));
    command.Directory = AbsoluteDirectory(positionals.first());

    bool anyPattern = false;
    for (const NameEdit &edit : command.Edits) {
        if (edit.Swap)
            continue;
        anyPattern = true;
        if (!edit.Mode)
            return Failure(QCoreApplication::translate("tunabel-cli", "--mode manquant (commence, exact ou efface) pour un motif"));
        if (!edit.Motif1)
            return Failure(QCoreApplication::translate("tunabel-cli", "--motif1 manquant pour --mode"));
    }
    if (command.Action == Verb::Remplace && !anyPattern)
        return Failure(QCoreApplication::translate("tunabel-cli", "« remplace » attend --mode et --motif1"));
    if (command.Action == Verb::Echange)
        command.Edits.push_back(SwapEdit());
    return {command, {}};
}

QString HelpText()
{
    return QCoreApplication::translate("tunabel-cli", 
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
        "\n"
        "Options :\n"
        "  --ignorer-renommes       ignore les fichiers dont le nom contient « - »\n"
        "  --format tsv|json        format de la liste (tsv par défaut)\n"
        "  --mode commence|exact|efface\n"
        "                           mode du remplacement (« Commence par », « Exact »,\n"
        "                           « Efface ») ; commence une nouvelle modification\n"
        "  --motif1 TEXTE           Motif 1 (« * » sépare la borne de « Efface »)\n"
        "  --motif2 TEXTE           Motif 2 (vide par défaut)\n"
        "  --echange                échange interprète et titre (remplace, renomme)\n"
        "  --oui                    renomme sans poser la question de confirmation\n"
        "  -h, --help               affiche cette aide\n"
        "  -V, --version            affiche la version\n"
        "\n"
        "La liste donne, pour chaque fichier, son nom (fileName), le nom proposé\n"
        "(finalName), le dossier où un renommage l'enverrait aujourd'hui (destination :\n"
        "final, doublon, TailleDifferente, ou reste s'il resterait dans le répertoire)\n"
        "et les octets exacts de son nom en base64 (rawName). En tsv, les tabulations,\n"
        "retours à la ligne et barres obliques inverses des noms s'écrivent \\t, \\n, \\r\n"
        "et \\\\.\n"
        "\n"
        "Code de sortie : 0 quand tout ce qui était demandé est fait, 1 quand des\n"
        "fichiers sont restés dans le répertoire (ou que le renommage a été refusé),\n"
        "2 pour une commande incorrecte ou un répertoire illisible.\n");
}
