<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>CatalogueModel</name>
    <message>
        <source>Fichier Intital</source>
        <translation>Original file</translation>
    </message>
    <message>
        <source>Nom Final</source>
        <translation>Final name</translation>
    </message>
    <message>
        <source>reste</source>
        <translation>stays</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Prévision en cours…</source>
        <translation>Forecast in progress…</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>titre</source>
        <translation>title</translation>
    </message>
    <message>
        <source>interprète</source>
        <translation>performer</translation>
    </message>
    <message>
        <source>titre et interprète</source>
        <translation>title and performer</translation>
    </message>
    <message>
        <source>crédit, écarté</source>
        <translation>credit, left out</translation>
    </message>
    <message>
        <source>date, écartée</source>
        <translation>date, left out</translation>
    </message>
    <message>
        <source>logiciel, écarté</source>
        <translation>program, left out</translation>
    </message>
    <message>
        <source>texte vide de sens, écarté</source>
        <translation>placeholder, left out</translation>
    </message>
    <message>
        <source>adresse, écartée</source>
        <translation>address, left out</translation>
    </message>
    <message>
        <source>non retenu</source>
        <translation>not used</translation>
    </message>
    <message>
        <source>info</source>
        <translation>info</translation>
    </message>
    <message>
        <source>piste</source>
        <translation>track</translation>
    </message>
    <message>
        <source>texte</source>
        <translation>text</translation>
    </message>
    <message>
        <source>copyright</source>
        <translation>copyright</translation>
    </message>
    <message>
        <source>repère</source>
        <translation>marker</translation>
    </message>
</context>
<context>
    <name>Editing</name>
    <message>
        <source>%1 : %2 nom(s) final(aux) changé(s).</source>
        <translation>%1: %2 final name(s) changed.</translation>
    </message>
</context>
<context>
    <name>ErrorText</name>
    <message>
        <source>fichier ou répertoire introuvable</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un répertoire</source>
        <translation>this is not a folder</translation>
    </message>
    <message>
        <source>accès refusé</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>trop de niveaux de liens symboliques</source>
        <translation>too many levels of symbolic links</translation>
    </message>
    <message>
        <source>nom de fichier trop long</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>erreur d&apos;entrée-sortie sur le disque</source>
        <translation>input/output error on the disk</translation>
    </message>
    <message>
        <source>plus de place sur le disque</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>quota de disque dépassé</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>système de fichiers en lecture seule</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>le répertoire de destination est sur un autre système de fichiers</source>
        <translation>the destination folder is on another file system</translation>
    </message>
    <message>
        <source>le nom est déjà pris dans le dossier de destination</source>
        <translation>the name is already taken in the destination folder</translation>
    </message>
    <message>
        <source>fichier ou répertoire occupé</source>
        <translation>file or folder busy</translation>
    </message>
    <message>
        <source>trop de liens vers ce fichier</source>
        <translation>too many links to this file</translation>
    </message>
    <message>
        <source>c&apos;est un répertoire</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>opération non prise en charge par ce système de fichiers</source>
        <translation>operation not supported by this file system</translation>
    </message>
    <message>
        <source>erreur du système n° %1 (%2)</source>
        <translation>system error %1 (%2)</translation>
    </message>
</context>
<context>
    <name>FileDialogChooser</name>
    <message>
        <source>Fichiers karaoké (*.kar)</source>
        <translation>Karaoke files (*.kar)</translation>
    </message>
</context>
<context>
    <name>Forecast</name>
    <message>
        <source>« %1 » ne peut recevoir aucun fichier : %2</source>
        <translation>“%1” cannot take any file: %2</translation>
    </message>
    <message>
        <source>hors de la sélection</source>
        <translation>not selected</translation>
    </message>
    <message>
        <source>le répertoire ne peut pas être ouvert</source>
        <translation>the folder cannot be opened</translation>
    </message>
    <message>
        <source>le nom « %1 » est déjà pris dans final par un autre fichier</source>
        <translation>the name “%1” is already taken in final by another file</translation>
    </message>
    <message>
        <source>le nom « %1 » est déjà pris dans final par un fichier identique</source>
        <translation>the name “%1” is already taken in final by an identical file</translation>
    </message>
    <message>
        <source>le nom « %1 » est pris par « %2 », identique, qui passe avant</source>
        <translation>the name “%1” is taken by “%2”, identical, which comes first</translation>
    </message>
    <message>
        <source>le nom « %1 » est pris par « %2 », qui passe avant</source>
        <translation>the name “%1” is taken by “%2”, which comes first</translation>
    </message>
    <message>
        <source>et %1/%2 existe déjà</source>
        <translation>and %1/%2 already exists</translation>
    </message>
    <message>
        <source>et %1</source>
        <translation>and %1</translation>
    </message>
    <message>
        <source>Ira dans final/%1</source>
        <translation>Will go to final/%1</translation>
    </message>
    <message>
        <source>Ira dans %1/%2</source>
        <translation>Will go to %1/%2</translation>
    </message>
    <message>
        <source>Restera dans le répertoire</source>
        <translation>Will stay in the folder</translation>
    </message>
    <message>
        <source>␣ : une espace au début ou à la fin du nom, qui en fera partie</source>
        <translation>␣: a space at the start or end of the name, which will be part of it</translation>
    </message>
</context>
<context>
    <name>Listing</name>
    <message>
        <source>ce répertoire n&apos;existe pas</source>
        <translation>this folder does not exist</translation>
    </message>
</context>
<context>
    <name>NameRefusal</name>
    <message>
        <source>il est vide</source>
        <translation>it is empty</translation>
    </message>
    <message>
        <source>il commence par « . », ce qui cacherait le fichier</source>
        <translation>it starts with “.”, which would hide the file</translation>
    </message>
    <message>
        <source>il est trop long (plus de 255 octets)</source>
        <translation>it is too long (more than 255 bytes)</translation>
    </message>
    <message>
        <source>il contient « / »</source>
        <translation>it contains “/”</translation>
    </message>
    <message>
        <source>il contient une tabulation, un retour à la ligne ou un autre caractère de contrôle</source>
        <translation>it contains a tab, a line break or another control character</translation>
    </message>
    <message>
        <source>il contient l&apos;un des caractères \ : * ? &quot; &lt; &gt; |</source>
        <translation>it contains one of the characters \ : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>il contient un caractère invalide</source>
        <translation>it contains an invalid character</translation>
    </message>
    <message>
        <source>nom refusé : %1</source>
        <translation>name refused: %1</translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Vous allez renommer tous les fichiers sélectionnés.<byte value="xd"/><byte value="xd"/>3 répertoires seront créés dans le répertoire (%1)<byte value="xd"/>	Les doublons seront DEPLACES dans le répertoire .\doublon<byte value="xd"/>	Les fichiers identiques mais de taille différentes seront DEPLACES dans le répertoire .\TailleDifferente.<byte value="xd"/>	Les autres seront DEPLACES dans .\final<byte value="xd"/><byte value="xd"/>Par cette opération, vous perdrez les anciens noms, sauvegardez vos fichiers avant!</source>
        <translation>You are about to rename all the selected files.<byte value="xd"/><byte value="xd"/>3 folders will be created in the folder (%1)<byte value="xd"/>	Duplicates will be MOVED to the folder .\doublon<byte value="xd"/>	Files with the same name but a different size will be MOVED to the folder .\TailleDifferente.<byte value="xd"/>	All the others will be MOVED to .\final<byte value="xd"/><byte value="xd"/>The old names will be lost by this operation: back up your files first!</translation>
    </message>
</context>
<context>
    <name>RenameReport</name>
    <message>
        <source>%1 fichier(s) dans final, %2 dans doublon, %3 dans TailleDifferente, %4 resté(s) dans le répertoire.</source>
        <translation>%1 file(s) in final, %2 in doublon, %3 in TailleDifferente, %4 left in the folder.</translation>
    </message>
    <message>
        <source>%1 fichier(s) disparu(s) avant leur tour.</source>
        <translation>%1 file(s) gone before their turn.</translation>
    </message>
    <message>
        <source>Renommage interrompu : %1 fichier(s) non traité(s).</source>
        <translation>Renaming interrupted: %1 file(s) not handled.</translation>
    </message>
    <message>
        <source>%1 fichier(s) resté(s) : %2</source>
        <translation>%1 file(s) stayed: %2</translation>
    </message>
    <message>
        <source>%1 fichier(s) dans TailleDifferente, %2</source>
        <translation>%1 file(s) in TailleDifferente, %2</translation>
    </message>
</context>
<context>
    <name>RunJournal</name>
    <message>
        <source>Le journal des renommages (%1) ne peut pas être écrit : %2. Le renommage s&apos;arrête là : aucun autre fichier n&apos;est déplacé.</source>
        <translation>The renaming journal (%1) cannot be written: %2. The renaming stops here: no other file is moved.</translation>
    </message>
    <message>
        <source>est un lien symbolique</source>
        <translation>is a symbolic link</translation>
    </message>
    <message>
        <source>a un autre nom (un lien physique) par lequel un autre a pu l&apos;écrire</source>
        <translation>has another name (a hard link) through which someone else may have written it</translation>
    </message>
    <message>
        <source>appartient à un autre utilisateur</source>
        <translation>belongs to another user</translation>
    </message>
    <message>
        <source>peut être modifié par d&apos;autres utilisateurs</source>
        <translation>can be changed by other users</translation>
    </message>
    <message>
        <source>Rien n&apos;est annulé : le journal des renommages (%1) %2, il n&apos;est donc pas cru ; s&apos;il est bien le vôtre, rendez-le à vous seul (un seul nom, chmod 600) et recommencez.</source>
        <translation>Nothing was undone: the renaming journal (%1) %2, so it is not believed; if it really is yours, make it yours alone (one name, chmod 600) and try again.</translation>
    </message>
    <message>
        <source>Le renommage ne commence pas : le journal des renommages (%1) %2 ; s&apos;il est bien le vôtre, rendez-le à vous seul (un seul nom, chmod 600), sinon déplacez-le hors du répertoire.</source>
        <translation>The renaming does not start: the renaming journal (%1) %2; if it really is yours, make it yours alone (one name, chmod 600), otherwise move it out of the folder.</translation>
    </message>
</context>
<context>
    <name>RunMessages</name>
    <message>
        <source>Confirmez le renommage des fichiers</source>
        <translation>Confirm the renaming of the files</translation>
    </message>
    <message>
        <source>Renommage incomplet</source>
        <translation>Renaming incomplete</translation>
    </message>
    <message>
        <source>Confirmez l&apos;annulation du renommage</source>
        <translation>Confirm undoing the renaming</translation>
    </message>
    <message>
        <source>… et %1 autre(s) : voir le détail.</source>
        <translation>… and %1 more: see the details.</translation>
    </message>
    <message>
        <source>Annulation incomplète</source>
        <translation>Undo incomplete</translation>
    </message>
</context>
<context>
    <name>SongToolTip</name>
    <message>
        <source>« %1 »</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Avant « Nettoyer » : %1</source>
        <translation>Before &quot;Clean up&quot;: %1</translation>
    </message>
    <message>
        <source>Le fichier ne peut pas être lu.</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Le fichier ne dit rien de sa chanson.&lt;/b&gt;</source>
        <translation>&lt;b&gt;The file says nothing of its song.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ce que dit le fichier :&lt;/b&gt;</source>
        <translation>&lt;b&gt;What the file says:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>%1 %2 : &lt;i&gt;%3&lt;/i&gt;</source>
        <translation>%1 %2: &lt;i&gt;%3&lt;/i&gt;</translation>
    </message>
    <message numerus="yes">
        <source>… et %n autre(s) texte(s)</source>
        <translation>
            <numerusform>… and %n other text</numerusform>
            <numerusform>… and %n other texts</numerusform>
        </translation>
    </message>
    <message>
        <source>Paroles : %1</source>
        <translation>Lyrics: %1</translation>
    </message>
    <message>
        <source>« Nettoyer » donne : %1</source>
        <translation>&quot;Clean up&quot; gives: %1</translation>
    </message>
    <message>
        <source>« Nettoyer » laisse ce nom : le fichier n&apos;en dit pas assez.</source>
        <translation>&quot;Clean up&quot; leaves this name: the file does not say enough.</translation>
    </message>
</context>
<context>
    <name>TfrmAPropos</name>
    <message>
        <source>A propos de Tunabel</source>
        <translation>About Tunabel</translation>
    </message>
    <message>
        <source>Renommage de fichiers .kar</source>
        <translation>Renaming .kar files</translation>
    </message>
    <message>
        <source>v1.0 (06/08/2000)</source>
        <translation>v1.0 (06/08/2000)</translation>
    </message>
    <message>
        <source>REALISATION : </source>
        <translation>MADE BY: </translation>
    </message>
    <message>
        <source>Interface, Debugging, Testing</source>
        <translation>Interface, Debugging, Testing</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Mainteneurs de Tunabel : </source>
        <translation>Tunabel maintainers: </translation>
    </message>
</context>
<context>
    <name>TfrmAide</name>
    <message>
        <source>Explications</source>
        <translation>Explanations</translation>
    </message>
    <message>
        <source>Commence par</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Recherche le nom final commencant par le premier motif pour le remplacer par le second:
Exemple:
Nom final: ACDC - High Voltage
Motif 1      : ACDC
Motif 2     : AC/DC

Deviendra AC/DC - High Voltage</source>
        <translation>Looks for a final name starting with the first pattern and replaces it with the second:
Example:
Final name: ACDC - High Voltage
Pattern 1      : ACDC
Pattern 2     : AC/DC

Becomes AC/DC - High Voltage</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exact</translation>
    </message>
    <message>
        <source>Recherche le nom final contenant le premier motif pour le remplacer par le second:
Exemple:
Nom final: AC/DC - Jailbeurk
Motif 1      : Jailbeurk
Motif 2     : Jailbreak
Deviendra AC/DC - Jailbreak</source>
        <translation>Looks for a final name holding the first pattern and replaces it with the second:
Example:
Final name: AC/DC - Jailbeurk
Pattern 1      : Jailbeurk
Pattern 2     : Jailbreak
Becomes AC/DC - Jailbreak</translation>
    </message>
    <message>
        <source>Efface</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Recherche le nom final commencant par le premier motif et l&apos;efface:
Exemple:
Nom final: 1975 - AC/DC - Fire your guns
Motif 1      : 1975 - 
Deviendra AC/DC - Fire your guns

Il est possible de spécifier une borne supérieure avec le caractère *
Exemple:
Nom final: AC/DC(1975) - School Days
Motif 1      : (*)
Deviendra AC/DC - School Days</source>
        <translation>Looks for a final name starting with the first pattern and erases it:
Example:
Final name: 1975 - AC/DC - Fire your guns
Pattern 1      : 1975 - 
Becomes AC/DC - Fire your guns

An upper bound can be given with the character *
Example:
Final name: AC/DC(1975) - School Days
Pattern 1      : (*)
Becomes AC/DC - School Days</translation>
    </message>
    <message>
        <source>J&apos;ai tout compris</source>
        <translation>I understood it all</translation>
    </message>
    <message>
        <source>Je n&apos;ai rien compris</source>
        <translation>I didn&apos;t understand</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Programme pour renommer les fichiers kar</source>
        <translation>Program to rename kar files</translation>
    </message>
    <message>
        <source>Choix du répertoire</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>Extraction</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>ignorer fichier déjà renommés</source>
        <translation>skip files already renamed</translation>
    </message>
    <message>
        <source>A propos...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Précise </source>
        <translation>Mode </translation>
    </message>
    <message>
        <source>Commence par</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exact</translation>
    </message>
    <message>
        <source>Efface</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Motif 1 - Remplacer quoi?</source>
        <translation>Pattern 1 - Replace what?</translation>
    </message>
    <message>
        <source>Met à jour &apos;Nom Final&apos; suivant les champs de saisie</source>
        <translation>Updates &apos;Final name&apos; from the input fields</translation>
    </message>
    <message>
        <source>Remplace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Motif 2 - Par quoi?</source>
        <translation>Pattern 2 - With what?</translation>
    </message>
    <message>
        <source>Permute Titre/Artiste</source>
        <translation>Swap title/artist</translation>
    </message>
    <message>
        <source>Echange</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>Renomme les fichiers sélectionnés</source>
        <translation>Renames the selected files</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Sélection du répertoire où se trouve les .kar</source>
        <translation>Choose the folder that holds the .kar files</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir le répertoire « %1 » : %2.</source>
        <translation>Cannot open the folder &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Erreur inattendue.</source>
        <translation>Unexpected error.</translation>
    </message>
    <message>
        <source>Annuler le dernier renommage</source>
        <translation>Undo the last renaming</translation>
    </message>
    <message>
        <source>Renommage : %1 dans final, %2 dans doublon, %3 dans TailleDifferente, %4 resté(s). Ctrl+Z annule ce renommage.</source>
        <translation>Renaming: %1 in final, %2 in doublon, %3 in TailleDifferente, %4 stayed. Ctrl+Z undoes this renaming.</translation>
    </message>
    <message>
        <source>Progression</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Explications</source>
        <translation>Explanations</translation>
    </message>
    <message>
        <source>Fichiers .kar</source>
        <translation>.kar files</translation>
    </message>
    <message>
        <source>Modifier le nom final…</source>
        <translation>Edit the final name…</translation>
    </message>
    <message>
        <source>Nettoyer</source>
        <translation>Clean up</translation>
    </message>
    <message>
        <source>Nettoyer les noms proposés</source>
        <translation>Clean up the proposed names</translation>
    </message>
    <message>
        <source> (inutile avec « Nettoyer »)</source>
        <translation> (not used by &quot;Clean up&quot;)</translation>
    </message>
    <message>
        <source>inutile ici</source>
        <translation>not used here</translation>
    </message>
    <message>
        <source>« Nettoyer » : %1 sur %2 noms changés ; survolez une ligne pour voir son nom d&apos;avant et ce que dit son fichier.</source>
        <translation>&quot;Clean up&quot;: %1 of %2 names changed; hover over a row to see its name before and what its file says.</translation>
    </message>
    <message>
        <source>Mode du remplacement</source>
        <translation>Replacement mode</translation>
    </message>
    <message>
        <source>Ce répertoire est vide.</source>
        <translation>This folder is empty.</translation>
    </message>
    <message>
        <source>Aucun fichier .kar à renommer dans ce répertoire.</source>
        <translation>No .kar file left to rename in this folder.</translation>
    </message>
    <message>
        <source>Aucun fichier .kar dans ce répertoire.</source>
        <translation>No .kar file in this folder.</translation>
    </message>
    <message>
        <source>Mode du remplacement (saisie)</source>
        <translation>Replacement mode (typed)</translation>
    </message>
</context>
<context>
    <name>TfrmModif</name>
    <message>
        <source>Modif nom final</source>
        <translation>Edit final name</translation>
    </message>
    <message>
        <source>Nom du fichier:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Nom proposé:</source>
        <translation>Proposed:</translation>
    </message>
    <message>
        <source>Nom futur:</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>son ancien nom est pris par un autre fichier</source>
        <translation>its old name is taken by another file</translation>
    </message>
    <message>
        <source>le déplacement a échoué : %1</source>
        <translation>the move failed: %1</translation>
    </message>
    <message>
        <source>il a été modifié ou remplacé depuis le renommage</source>
        <translation>it was changed or replaced since the renaming</translation>
    </message>
    <message>
        <source>il a été déplacé ou supprimé depuis le renommage</source>
        <translation>it was moved or deleted since the renaming</translation>
    </message>
    <message>
        <source>L&apos;annulation n&apos;a pas pu être notée dans le journal des renommages (%1).</source>
        <translation>The undo could not be written into the renaming journal (%1).</translation>
    </message>
    <message>
        <source>Annuler le renommage du %1 ?</source>
        <translation>Undo the renaming of %1?</translation>
    </message>
    <message>
        <source>Répertoire : %1</source>
        <translation>Folder: %1</translation>
    </message>
    <message>
        <source>%1 fichier(s) reviendront à leur ancien nom :</source>
        <translation>%1 file(s) will get their old name back:</translation>
    </message>
    <message>
        <source>%1 depuis final</source>
        <translation>%1 from final</translation>
    </message>
    <message>
        <source>%1 depuis doublon</source>
        <translation>%1 from doublon</translation>
    </message>
    <message>
        <source>%1 depuis TailleDifferente</source>
        <translation>%1 from TailleDifferente</translation>
    </message>
    <message>
        <source>%1 fichier(s) resteront où ils sont : déplacés, modifiés ou remplacés depuis, ou leur ancien nom est pris.</source>
        <translation>%1 file(s) will stay where they are: moved, changed or replaced since, or their old name is taken.</translation>
    </message>
    <message>
        <source>Annulation : %1 fichier(s) remis à leur ancien nom, %2 resté(s) où le renommage les avait mis.</source>
        <translation>Undo: %1 file(s) given their old name back, %2 left where the renaming put them.</translation>
    </message>
    <message>
        <source>resté : %1/%2 (ancien nom « %3 ») : %4</source>
        <translation>stayed: %1/%2 (old name &quot;%3&quot;): %4</translation>
    </message>
    <message>
        <source>dd/MM/yyyy à HH:mm:ss</source>
        <translation>d MMMM yyyy &apos;at&apos; HH:mm:ss</translation>
    </message>
    <message>
        <source>Le journal des renommages est long ou endommagé : il sera lu en entier à l&apos;annulation.</source>
        <translation>The renaming journal is long or damaged: it will be read whole when undoing.</translation>
    </message>
    <message>
        <source>Annulation interrompue : %1 fichier(s) non traité(s), repris par la prochaine annulation.</source>
        <translation>Undo interrupted: %1 file(s) not processed, taken up by the next undo.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>tunabel : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; lancez-le depuis un bureau.</source>
        <translation>tunabel: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY); start it from a desktop.</translation>
    </message>
    <message>
        <source>Utilisation : tunabel [RÉPERTOIRE]

Ouvre la fenêtre de Tunabel, qui renomme les fichiers karaoké (.kar) d&apos;un
répertoire d&apos;après leurs balises @T et les range dans final, doublon ou
TailleDifferente. Avec RÉPERTOIRE, la fenêtre s&apos;ouvre sur ce répertoire
(sur celui qui le contient, pour un fichier).

Options :
  -h, --help     affiche cette aide
  -V, --version  affiche la version

Un répertoire dont le nom commence par « - » se donne par son chemin
(./-nom). tunabel-cli fait le même travail depuis un terminal.
</source>
        <translation>Usage: tunabel [FOLDER]

Opens Tunabel&apos;s window, which renames the karaoke files (.kar) of a
folder after their @T tags and moves them into final, doublon or
TailleDifferente. With FOLDER, the window opens on that folder (on the
one that holds it, for a file).

Options:
  -h, --help     shows this help
  -V, --version  shows the version

A folder whose name starts with &quot;-&quot; is given by its path (./-name).
tunabel-cli does the same work from a terminal.
</translation>
    </message>
</context>
<context>
    <name>tunabel-cli</name>
    <message>
        <source>« %1 »</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>commande manquante (scan, remplace, echange ou renomme) ; voir tunabel-cli --help</source>
        <translation>missing command (scan, remplace, echange or renomme); see tunabel-cli --help</translation>
    </message>
    <message>
        <source>commande inconnue : %1 (scan, remplace, echange ou renomme)</source>
        <translation>unknown command: %1 (scan, remplace, echange or renomme)</translation>
    </message>
    <message>
        <source>option inconnue pour « %1 » : %2</source>
        <translation>unknown option for &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>valeur manquante pour %1</source>
        <translation>missing value for %1</translation>
    </message>
    <message>
        <source>%1 ne prend pas de valeur</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>format inconnu : %1 (tsv ou json)</source>
        <translation>unknown format: %1 (tsv or json)</translation>
    </message>
    <message>
        <source>mode inconnu : %1 (commence, exact ou efface)</source>
        <translation>unknown mode: %1 (commence, exact or efface)</translation>
    </message>
    <message>
        <source>répertoire manquant pour « %1 »</source>
        <translation>missing folder for &quot;%1&quot;</translation>
    </message>
    <message>
        <source>argument en trop : %1</source>
        <translation>one argument too many: %1</translation>
    </message>
    <message>
        <source>nom de répertoire vide</source>
        <translation>empty folder name</translation>
    </message>
    <message>
        <source>--mode manquant (commence, exact ou efface) pour un motif</source>
        <translation>missing --mode (commence, exact or efface) for a pattern</translation>
    </message>
    <message>
        <source>--motif1 manquant pour --mode</source>
        <translation>missing --motif1 for --mode</translation>
    </message>
    <message>
        <source>Confirmez le renommage des fichiers (o/N) ? </source>
        <translation>Confirm the renaming of the files (y/N)? </translation>
    </message>
    <message>
        <source>o|oui</source>
        <translation>y|yes</translation>
    </message>
    <message>
        <source>Echange</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>Remplace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Lecture</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>Prévision</source>
        <translation>Forecast</translation>
    </message>
    <message>
        <source>impossible de lire le répertoire « %1 » : %2</source>
        <translation>cannot read the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Aucun fichier à renommer dans « %1 ».</source>
        <translation>No file to rename in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Renommage annulé : aucun fichier n&apos;a été déplacé.</source>
        <translation>Renaming cancelled: no file was moved.</translation>
    </message>
    <message>
        <source>Renommage</source>
        <translation>Renaming</translation>
    </message>
    <message>
        <source>tunabel-cli : %1</source>
        <translation>tunabel-cli: %1</translation>
    </message>
    <message>
        <source>Confirmez l&apos;annulation (o/N) ? </source>
        <translation>Confirm the undo (y/N)? </translation>
    </message>
    <message>
        <source>écriture impossible sur la sortie standard : %1</source>
        <translation>cannot write to the standard output: %1</translation>
    </message>
    <message>
        <source>Aucun renommage à annuler dans « %1 ».</source>
        <translation>No renaming to undo in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Annulation abandonnée : aucun fichier n&apos;a été déplacé.</source>
        <translation>Undo abandoned: no file was moved.</translation>
    </message>
    <message>
        <source>Annulation</source>
        <translation>Undoing</translation>
    </message>
    <message>
        <source>ignore les fichiers dont le nom contient « - »</source>
        <translation>skips the files whose name holds &quot;-&quot;</translation>
    </message>
    <message>
        <source>tsv|json</source>
        <translation>tsv|json</translation>
    </message>
    <message>
        <source>format de la liste (tsv par défaut)</source>
        <translation>format of the list (tsv by default)</translation>
    </message>
    <message>
        <source>commence|exact|efface</source>
        <translation>commence|exact|efface</translation>
    </message>
    <message>
        <source>mode du remplacement (« Commence par », « Exact »,
« Efface ») ; commence une nouvelle modification</source>
        <translation>replacement mode (&quot;Starts with&quot;, &quot;Exact&quot;,
&quot;Erase&quot;); starts a new edit</translation>
    </message>
    <message>
        <source>TEXTE</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>Motif 1 (« * » sépare la borne de « Efface »)</source>
        <translation>Pattern 1 (&quot;*&quot; separates the bound of &quot;Erase&quot;)</translation>
    </message>
    <message>
        <source>Motif 2 (vide par défaut)</source>
        <translation>Pattern 2 (empty by default)</translation>
    </message>
    <message>
        <source>échange interprète et titre (remplace, renomme)</source>
        <translation>swaps performer and title (remplace, renomme)</translation>
    </message>
    <message>
        <source>renomme ou annule sans poser la question</source>
        <translation>renames or undoes without asking</translation>
    </message>
    <message>
        <source>affiche cette aide</source>
        <translation>shows this help</translation>
    </message>
    <message>
        <source>affiche la version</source>
        <translation>shows the version</translation>
    </message>
    <message>
        <source>Utilisation : tunabel-cli COMMANDE RÉPERTOIRE [OPTIONS]

Renomme les fichiers karaoké (.kar) d&apos;un répertoire d&apos;après leurs balises @T,
comme la fenêtre de Tunabel, et les range dans final, doublon ou TailleDifferente.

Commandes :
  scan RÉPERTOIRE          liste les fichiers et le nom proposé pour chacun
  remplace RÉPERTOIRE      liste après un « Remplace » sur toutes les lignes
                           (essai à blanc : rien n&apos;est déplacé)
  echange RÉPERTOIRE       liste après un « Echange » sur toutes les lignes
                           (essai à blanc : rien n&apos;est déplacé)
  renomme RÉPERTOIRE       applique les modifications données, dans l&apos;ordre,
                           puis déplace les fichiers et liste ce qui reste
  annule RÉPERTOIRE        remet à leur ancien nom les fichiers du dernier
                           renommage non annulé, puis liste le répertoire

Options :
</source>
        <translation>Usage: tunabel-cli COMMAND FOLDER [OPTIONS]

Renames the karaoke files (.kar) of a folder after their @T tags, like
Tunabel&apos;s window, and moves them into final, doublon or TailleDifferente.

Commands:
  scan FOLDER              lists the files and the name proposed for each
  remplace FOLDER          lists after a &quot;Replace&quot; on every row
                           (dry run: nothing is moved)
  echange FOLDER           lists after a &quot;Swap&quot; on every row
                           (dry run: nothing is moved)
  renomme FOLDER           applies the given edits, in order, then moves
                           the files and lists what is left
  annule FOLDER            gives the files of the last renaming not yet
                           undone their old names back, then lists the folder

Options:
</translation>
    </message>
    <message>
        <source>
La liste donne, pour chaque fichier, son nom (fileName), le nom proposé
(finalName), le dossier où un renommage l&apos;enverrait aujourd&apos;hui (destination :
final, doublon, TailleDifferente, ou reste s&apos;il resterait dans le répertoire)
et les octets exacts de son nom en base64 (rawName). En tsv, les tabulations,
retours à la ligne et barres obliques inverses des noms s&apos;écrivent \t, \n, \r
et \\.

Chaque renommage est noté, avant chaque déplacement, dans le fichier caché
.tunabel-journal du répertoire : « annule » s&apos;en sert, même après un
renommage interrompu. Un fichier déplacé, modifié ou remplacé depuis, ou dont
l&apos;ancien nom est pris, reste où il est.

Code de sortie : 0 quand tout ce qui était demandé est fait, 1 quand des
fichiers sont restés dans le répertoire (ou que le renommage a été refusé),
quand « annule » en laisse où le renommage les avait mis ou n&apos;a rien à
annuler, 2 pour une commande incorrecte, un répertoire illisible ou une liste
qui n&apos;a pas pu être écrite, 130 ou 143 quand SIGINT ou SIGTERM a interrompu
un renommage (le déplacement en cours s&apos;achève et le bilan est écrit).
</source>
        <translation>
The list gives, for each file, its name (fileName), the proposed name
(finalName), the folder a renaming would send it to today (destination:
final, doublon, TailleDifferente, or reste if it would stay in the folder)
and the exact bytes of its name in base64 (rawName). In tsv, tabs, line
breaks and backslashes in names are written \t, \n, \r and \\.

Every renaming is written down, before each move, in the folder&apos;s hidden
file .tunabel-journal: &quot;annule&quot; reads it, even after an interrupted
renaming. A file moved, changed or replaced since, or whose old name is
taken, stays where it is.

Exit status: 0 when everything asked for is done, 1 when files stayed in
the folder (or the renaming was refused), when &quot;annule&quot; leaves some where
the renaming put them or has nothing to undo, 2 for a wrong command, an
unreadable folder or a list that could not be written, 130 or 143 when
SIGINT or SIGTERM interrupted a renaming (the move in progress ends and
the summary is written).
</translation>
    </message>
    <message>
        <source>refait chaque nom de ce que dit son fichier
(« Nettoyer ») : « Interprète - Titre », crédits et
dates écartés ; un nom incertain reste tel quel
(remplace, renomme)</source>
        <translation>makes each name again from what its file says
(&quot;Clean up&quot;): &quot;Performer - Title&quot;, credits and
dates left out; a name it is unsure of stays
(remplace, renomme)</translation>
    </message>
    <message>
        <source>« remplace » attend --mode et --motif1, ou --nettoie</source>
        <translation>&quot;remplace&quot; expects --mode and --motif1, or --nettoie</translation>
    </message>
    <message>
        <source>Nettoyer</source>
        <translation>Clean up</translation>
    </message>
</context>
</TS>
