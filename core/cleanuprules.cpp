// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cleanuprules.h"

#include <array>

namespace {

using K = RuleKind;

// Patterns in lower case. Each example is a file as a collection holds it
// (made-up songs); the name as read is what "Extraction" proposes.
// clang-format off
constexpr std::array Rules = {
    // Credits: who made the karaoke, the sequence, the lyrics; who wrote the song.
    CleanupRule{K::Credit, u"karaoked by", u"", {u"@TKaraoked by J. Doe | @TMidnight Train | @TThe Lanterns", u"a.kar", u"Midnight Train - Karaoked by J. Doe", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Credit, u"karaoke by", u"", {u"@TPaper Boats | @TKaraoke by M. Poe | @TAna Ruiz", u"a.kar", u"Karaoke by M. Poe - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"kar by", u"", {u"@TMidnight Train | @Tkar by someone | @TThe Lanterns", u"a.kar", u"kar by someone - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Credit, u"seq and kar", u"", {u"@TSeq and Kar - R. Roe.  Dec 2008. | @TPaper Boats | @TAna Ruiz", u"a.kar", u"Paper Boats - Seq and Kar - R. Roe.  Dec 2008.", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"seq & kar", u"", {u"@TPaper Boats | @TSeq & Kar by R. Roe | @TAna Ruiz", u"a.kar", u"Seq & Kar by R. Roe - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"kar and seq", u"", {u"@TPaper Boats | @TKar and seq: R. Roe | @TAna Ruiz", u"a.kar", u"Kar and seq R. Roe - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"midi sequence", u"", {u"@TMidnight Train | @TMIDI sequence by K. Low", u"The Lanterns - Midnight Train.kar", u"MIDI sequence by K. Low - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Credit, u"sequenced by", u"", {u"@TPaper Boats | @TSequenced by K. Low", u"a.kar", u"Sequenced by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"sequence by", u"", {u"@TPaper Boats | @TSequence by K. Low", u"a.kar", u"Sequence by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"seq by", u"", {u"@TPaper Boats | @Tseq by K. Low", u"a.kar", u"seq by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"seq.", u"", {u"@TPaper Boats | @TSeq. K. Low", u"a.kar", u"Seq. K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"midi by", u"", {u"@TPaper Boats | @TMidi by K. Low", u"a.kar", u"Midi by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"midi file by", u"", {u"@TPaper Boats | @TMidi file by K. Low", u"a.kar", u"Midi file by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"lyrics added", u"", {u"@TPaper Boats | @Tlyrics added by M. Poe | @TAna Ruiz", u"a.kar", u"lyrics added by M. Poe - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"lyrics by", u"", {u"@TPaper Boats | @TLyrics by M. Poe", u"a.kar", u"Lyrics by M. Poe - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"words & music", u"", {u"@TPaper Boats | @T(words & music A. Writer)", u"a.kar", u"(words & music A. Writer) - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"words and music", u"", {u"@TPaper Boats | @TWords and music by A. Writer", u"a.kar", u"Words and music by A. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"words by", u"", {u"@TPaper Boats | @TWords by A. Writer", u"a.kar", u"Words by A. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"music by", u"", {u"@TPaper Boats | @TMusic by A. Writer", u"a.kar", u"Music by A. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"written by", u"", {u"@TPaper Boats | @TWritten by A. Writer | @TAna Ruiz", u"a.kar", u"Written by A. Writer - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"composed by", u"", {u"@TPaper Boats | @TComposed by A. Writer", u"a.kar", u"Composed by A. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"arranged by", u"", {u"@TPaper Boats | @TArranged by A. Writer", u"a.kar", u"Arranged by A. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"transcribed by", u"", {u"@TPaper Boats | @TTranscribed by K. Low", u"a.kar", u"Transcribed by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"programmed by", u"", {u"@TPaper Boats | @TProgrammed by K. Low", u"a.kar", u"Programmed by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"converted by", u"", {u"@TPaper Boats | @TConverted by K. Low", u"a.kar", u"Converted by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"edited by", u"", {u"@TPaper Boats | @TEdited by K. Low", u"a.kar", u"Edited by K. Low - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"copyright", u"", {u"@TCopyright 1999 Some Music Ltd | @TPaper Boats | @TAna Ruiz", u"a.kar", u"Paper Boats - Copyright 1999 Some Music Ltd", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Credit, u"(c)", u"", {u"@TPaper Boats | @T(c) 1999 Some Music", u"a.kar", u"(c) 1999 Some Music - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"\u00a9", u"", {u"@TPaper Boats | @T\u00a9 1999 Some Music", u"a.kar", u"\u00a9 1999 Some Music - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"all rights reserved", u"", {u"@TPaper Boats | @TAll rights reserved", u"a.kar", u"All rights reserved - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"thanks to", u"", {u"@TPaper Boats | @TThanks to M. Poe", u"a.kar", u"Thanks to M. Poe - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Credit, u"for personal use", u"", {u"@TPaper Boats | @TFor personal use only", u"a.kar", u"For personal use only - Paper Boats", u"Paper Boats"}},

    // Makers: programs and sites that wrote the file.
    CleanupRule{K::Maker, u"soft karaoke", u"", {u"track:Soft Karaoke | text:Midnight Train by The Lanterns", u"song.kar", u"song.kar", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Maker, u"midi karaoke file", u"", {u"@TMIDI KARAOKE FILE | @TPaper Boats | @TAna Ruiz", u"a.kar", u"Paper Boats - MIDI KARAOKE FILE", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Maker, u"karaoke file", u"", {u"@TPaper Boats | @TKaraoke file | @TAna Ruiz", u"a.kar", u"Karaoke file - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Maker, u"created with", u"", {u"@TCreated with KarMaker 2.1 | @TPaper Boats", u"a.kar", u"Paper Boats - Created with KarMaker 2.1", u"Paper Boats"}},
    CleanupRule{K::Maker, u"created by", u"", {u"@TPaper Boats | @TCreated by KarMaker", u"a.kar", u"Created by KarMaker - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"generated by", u"", {u"@TPaper Boats | @TGenerated by KarMaker", u"a.kar", u"Generated by KarMaker - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"vanbasco", u"", {u"@TPaper Boats | @TvanBasco Karaoke Player", u"a.kar", u"vanBasco Karaoke Player - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"karafun", u"", {u"@TPaper Boats | @TKaraFun", u"a.kar", u"KaraFun - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"tune 1000", u"", {u"@TPaper Boats | @TTune 1000 Corp", u"a.kar", u"Tune 1000 Corp - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"winkaraoke", u"", {u"@TPaper Boats | @TWinKaraoke", u"a.kar", u"WinKaraoke - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Maker, u"cakewalk", u"", {u"track:Cakewalk Sequence | track:PAPER BOATS", u"paper boats.kar", u"paper boats.kar", u"Paper Boats"}},

    // Placeholders and instruments: every word of the text is one of these.
    CleanupRule{K::Placeholder, u"song title artist author performer singer untitled unknown no new name song words lyrics melody melodia karaoke kar midi track tempo sequence file",
                u"", {u"@Tsong title | @Tartist", u"Paper Boats.kar", u"artist - song title", u"Paper Boats"}},
    CleanupRule{K::Placeholder, u"piano bass drums drum kit guitar strings organ sax brass vocal vocals voice voz percussion synth pad flute trumpet violin choir chords lead acoustic electric grand ch chan channel batteria basso chitarra bajo bateria",
                u"", {u"track:Piano | track:PAPER BOATS | track:ANA RUIZ | track:Drums 2", u"paper boats.kar", u"paper boats.kar", u"Ana Ruiz - Paper Boats"}},

    // Fillers: a label before the title or the performer.
    CleanupRule{K::TitleFiller, u"title:", u"", {u"@TTitle: Midnight Train | @TThe Lanterns", u"a.kar", u"The Lanterns - Title Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::TitleFiller, u"title ", u"", {u"@Ttitle Midnight Train | @Tauthor The Lanterns", u"a.kar", u"author The Lanterns - title Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::TitleFiller, u"song title:", u"", {u"@TSong title: Paper Boats | @TAna Ruiz", u"a.kar", u"Ana Ruiz - Song title Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::TitleFiller, u"song:", u"", {u"@TSong: Paper Boats | @TAna Ruiz", u"a.kar", u"Ana Ruiz - Song Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::TitleFiller, u"titre:", u"", {u"@TTitre: Paper Boats | @TAna Ruiz", u"a.kar", u"Ana Ruiz - Titre Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::TitleFiller, u"t\u00edtulo:", u"", {u"@TT\u00edtulo: Barcos de Papel | @TAna Ruiz", u"a.kar", u"Ana Ruiz - T\u00edtulo Barcos de Papel", u"Ana Ruiz - Barcos de Papel"}},
    CleanupRule{K::TitleFiller, u"titolo:", u"", {u"@TTitolo: Barche di Carta | @TAna Ruiz", u"a.kar", u"Ana Ruiz - Titolo Barche di Carta", u"Ana Ruiz - Barche di Carta"}},
    CleanupRule{K::PerformerFiller, u"by ", u"", {u"@TMidnight Train | @Tby The Lanterns", u"a.kar", u"by The Lanterns - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::PerformerFiller, u"author ", u"", {u"@TPaper Boats | @Tauthor Ana Ruiz", u"a.kar", u"author Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"author:", u"", {u"@TPaper Boats | @TAuthor: Ana Ruiz", u"a.kar", u"Author Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"artist:", u"", {u"@TArtist: Ana Ruiz | @TPaper Boats", u"a.kar", u"Paper Boats - Artist Ana Ruiz", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"artist ", u"", {u"@Tartist Ana Ruiz | @Ttitle Paper Boats", u"a.kar", u"title Paper Boats - artist Ana Ruiz", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"performed by:", u"", {u"track:PAPER BOATS | text:Performed by:  Ana Ruiz  (1981)", u"kar0042.kar", u"kar0042.kar", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"performed by", u"", {u"@TPaper Boats | @TPerformed by Ana Ruiz", u"a.kar", u"Performed by Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"sung by", u"", {u"@TPaper Boats | @TSung by Ana Ruiz", u"a.kar", u"Sung by Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"singer:", u"", {u"@TPaper Boats | @TSinger: Ana Ruiz", u"a.kar", u"Singer Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"interpr\u00e8te:", u"", {u"@TPaper Boats | @TInterpr\u00e8te: Ana Ruiz", u"a.kar", u"Interpr\u00e8te Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"artista:", u"", {u"@TBarcos de Papel | @TArtista: Ana Ruiz", u"a.kar", u"Artista Ana Ruiz - Barcos de Papel", u"Ana Ruiz - Barcos de Papel"}},
    CleanupRule{K::PerformerFiller, u"in the style of", u"", {u"@TPaper Boats | @Tin the style of Ana Ruiz", u"a.kar", u"in the style of Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::PerformerFiller, u"as made famous by", u"", {u"@TPaper Boats | @TAs made famous by Ana Ruiz", u"a.kar", u"As made famous by Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},

    // Separators: one text holding both, the title first.
    CleanupRule{K::Separator, u" - ", u"", {u"@TMidnight Train - The Lanterns", u"a.kar", u"Non d\u00e9fnini - Midnight Train - The Lanterns", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Separator, u" \u2013 ", u"", {u"@TMidnight Train \u2013 The Lanterns", u"a.kar", u"Non d\u00e9fnini - Midnight Train \u2013 The Lanterns", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Separator, u"**", u"", {u"@TMidnight Train**The Lanterns", u"a.kar", u"Non d\u00e9fnini - Midnight TrainThe Lanterns", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Separator, u".  ", u"", {u"@TMidnight Train.  The Lanterns.", u"a.kar", u"Non d\u00e9fnini - Midnight Train.  The Lanterns.", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Separator, u" by ", u"", {u"@TMidnight Train by The Lanterns", u"a.kar", u"Non d\u00e9fnini - Midnight Train by The Lanterns", u"The Lanterns - Midnight Train"}},

    // Portable names.
    CleanupRule{K::Portable, u":", u" -", {u"@TLove: The Sequel | @TThe Lanterns", u"a.kar", u"The Lanterns - Love The Sequel", u"The Lanterns - Love - The Sequel"}},
    CleanupRule{K::Portable, u"?", u"", {u"@TWHY? | @TTHE LANTERNS", u"a.kar", u"THE LANTERNS - WHY", u"The Lanterns - Why"}},
    CleanupRule{K::Portable, u"*", u"", {u"@TMidnight *Train* | @TThe Lanterns", u"a.kar", u"The Lanterns - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Portable, u"\"", u"'", {u"@TThe \"Last\" Train | @TThe Lanterns", u"a.kar", u"The Lanterns - The Last Train", u"The Lanterns - The 'Last' Train"}},
    CleanupRule{K::Portable, u"<", u"", {u"@TMidnight <Train | @TThe Lanterns", u"a.kar", u"The Lanterns - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Portable, u">", u"", {u"@TMidnight> Train | @TThe Lanterns", u"a.kar", u"The Lanterns - Midnight Train", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Portable, u"|", u"-", {u"@TNight|Day | @TThe Lanterns", u"a.kar", u"The Lanterns - NightDay", u"The Lanterns - Night-Day"}},
    CleanupRule{K::Portable, u"\\", u"-", {u"@TNight\\Day | @TThe Lanterns", u"a.kar", u"The Lanterns - NightDay", u"The Lanterns - Night-Day"}},
    CleanupRule{K::Portable, u"/", u"-", {u"@TNight/Day | @TThe Lanterns", u"a.kar", u"The Lanterns - NightDay", u"The Lanterns - Night-Day"}},

    // Title case.
    CleanupRule{K::SmallWords, u"a an and as at but by for in nor of off on or per so the to up via vs yet o' 'n' n'", u"",
                {u"@TTHE LIGHT AT THE END OF THE LINE | @Tthe lanterns", u"a.kar", u"the lanterns - THE LIGHT AT THE END OF THE LINE", u"The Lanterns - The Light at the End of the Line"}},
    CleanupRule{K::SmallWords, u"de del della di da du des el la las los le les y e et", u"",
                {u"@TCORAZ\u00d3N DE PAPEL | @TLUC\u00cdA FERN\u00c1NDEZ", u"a.kar", u"LUC\u00cdA FERN\u00c1NDEZ - CORAZ\u00d3N DE PAPEL", u"Luc\u00eda Fern\u00e1ndez - Coraz\u00f3n de Papel"}},
    CleanupRule{K::Capitals, u"usa uk dj tv ok abc ufo nyc mtv ymca sos ussr bbc fm dna asap abba inxs ub40 r&b", u"",
                {u"@TBORN IN THE USA | @TTHE LANTERNS", u"a.kar", u"THE LANTERNS - BORN IN THE USA", u"The Lanterns - Born in the USA"}},

    // The rules of the code.
    CleanupRule{K::Behaviour, u"", u"a text in capitals or in lower case is written in title case; after an apostrophe the letters stay small",
                {u"@TDON'T STOP THE TRAIN | @Tthe lanterns", u"a.kar", u"the lanterns - DON'T STOP THE TRAIN", u"The Lanterns - Don't Stop the Train"}},
    CleanupRule{K::Behaviour, u"", u"a performer of one word of at most four capitals keeps them",
                {u"@TMIDNIGHT TRAIN | @TTLX", u"a.kar", u"TLX - MIDNIGHT TRAIN", u"TLX - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"Roman numerals stay in capitals",
                {u"@Tpart iii | @Tthe lanterns", u"a.kar", u"the lanterns - part iii", u"The Lanterns - Part III"}},
    CleanupRule{K::Behaviour, u"", u"a text in mixed case is kept as it is",
                {u"@TMidnight train | @TThe LANTERNS", u"a.kar", u"The LANTERNS - Midnight train", u"The LANTERNS - Midnight train"}},
    CleanupRule{K::Behaviour, u"", u"the file's name says which tag is the performer",
                {u"@TThe Lanterns | @TMidnight Train", u"The Lanterns - Midnight Train.kar", u"Midnight Train - The Lanterns", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"the file's name gives the performer the tags do not",
                {u"@TMIDNIGHT TRAIN", u"The Lanterns - Midnight Train.kar", u"Non d\u00e9fnini - MIDNIGHT TRAIN", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"a title with no performer anywhere stands alone",
                {u"@TPaper Boats", u"pb.kar", u"Non d\u00e9fnini - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"a catalogue code after a title is dropped",
                {u"@TMidnight Train - CP000024 | @TThe Lanterns", u"a.kar", u"The Lanterns - Midnight Train - CP000024", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"a year after the song is dropped",
                {u"@TMIDNIGHT TRAIN - The Lanterns (1983)", u"a.kar", u"Non d\u00e9fnini - MIDNIGHT TRAIN - The Lanterns (1983)", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"a date alone is dropped",
                {u"@T29/01/2000 | @TPaper Boats | @TAna Ruiz", u"a.kar", u"Paper Boats - 29012000", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"a year alone is dropped",
                {u"@TPaper Boats | @T2009 | @TAna Ruiz", u"a.kar", u"2009 - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"a year that is the first tag and the only other text is a name is the title",
                {u"@T1999 | @TThe Lanterns", u"a.kar", u"The Lanterns - 1999", u"The Lanterns - 1999"}},
    CleanupRule{K::Behaviour, u"", u"an e-mail address is dropped",
                {u"@TPaper Boats | @Tk.low@example.com | @TAna Ruiz", u"a.kar", u"k.low@example.com - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"a web address is dropped",
                {u"@Twww.example.com | @TPaper Boats | @TAna Ruiz", u"a.kar", u"Paper Boats - www.example.com", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"a path gives its file's name",
                {u"@TC:\\Midi\\midnight train 2.mid | @TThe Lanterns", u"a.kar", u"The Lanterns - CMidimidnight train 2.mid", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"songwriters joined by \" / \" are a credit",
                {u"@TPaper Boats | @TA. Writer / B. Writer", u"a.kar", u"A. Writer  B. Writer - Paper Boats", u"Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"junk at a text's ends is dropped: line ends, padding, \"<<<\"",
                {u"@TMidnight Train   <<< | @TThe Lanterns\r", u"a.kar", u"The Lanterns\r - Midnight Train   ", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without \"@T\", the track names named by the file's name",
                {u"track:MIDNIGHT TRAIN | track:THE LANTERNS | track:Piano", u"midnight train2.kar", u"midnight train2.kar", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: \"+\" and \"_\" are blanks",
                {u"", u"The+Lanterns+-+Midnight+Train.kar", u"The+Lanterns+-+Midnight+Train.kar", u"The Lanterns - Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: \"%27\" is its character",
                {u"", u"Lantern%27s+Song.kar", u"Lantern%27s+Song.kar", u"Lantern's Song"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: numbers in brackets dropped",
                {u"", u"MIDNIGHT TRAIN_(218425).kar", u"MIDNIGHT TRAIN_(218425).kar", u"Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: a year and a copy number dropped",
                {u"", u"Midnight Train(1988)[1].kar", u"Midnight Train(1988)[1].kar", u"Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: a copy number after a word dropped",
                {u"", u"midnight train2.kar", u"midnight train2.kar", u"Midnight Train"}},
    CleanupRule{K::Behaviour, u"", u"without any text, the file's name: \"_\" is a blank",
                {u"", u"Midnight_train.kar", u"Midnight_train.kar", u"Midnight train"}},
    CleanupRule{K::Behaviour, u"", u"never worse: the tags and the file's name name two songs",
                {u"@TPaper Boats | @TAna Ruiz", u"The Lanterns - Midnight Train.kar", u"Ana Ruiz - Paper Boats", u"Ana Ruiz - Paper Boats"}},
    CleanupRule{K::Behaviour, u"", u"never worse: no title anywhere",
                {u"@TKaraoked by J. Doe", u"track01.kar", u"Non d\u00e9fnini - Karaoked by J. Doe", u"Non d\u00e9fnini - Karaoked by J. Doe"}},
    CleanupRule{K::Behaviour, u"", u"never worse: track names nothing else confirms",
                {u"track:MIDNIGHT TRAIN | track:THE LANTERNS", u"kar0042.kar", u"kar0042.kar", u"kar0042.kar"}},
};
// clang-format on

} // namespace

// Gives code outside this file its way to the table, since Rules sits in an unnamed namespace.
// Rows of all kinds come in one sequence in table order, with "performed by:" ahead of "performed
// by", so a caller has to look at the kind before it reads the texts. For Placeholder, SmallWords
// and Capitals the first text is a list of words parted by blanks, not one phrase. For Portable
// the second text is the replacement: ":" with " -" turns "Love: The Sequel" into "Love - The
// Sequel". For Behaviour the first text is empty, which a plain search would find in every string,
// and the second is a description.
std::span<const CleanupRule> CleanupRules()
{
    // The array converts to a span, which is a pointer and a count, so no row is copied. This
    // holds because Rules is a constexpr array at namespace scope and lives as long as the
    // program; a span over an array local to this function would dangle once it returned. The
    // count comes from the array's type, which is deduced from the rows, so a row added to the
    // table is included with no change here. The elements are const, so callers can read the
    // shared table but not alter it.
    return Rules;
}
