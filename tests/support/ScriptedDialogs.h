#pragma once

#include "Dialogs.h"

#include <QPrinter>
#include <QStringList>

// Answers the window's questions as a test scripts them, and records what they offered.
class ScriptedDialogs : public orvex::Dialogs {
  public:
    QString openPath;
    QString savePath;
    QStringList offered; // what each file to save started from
    BeforeClose beforeClose = BeforeClose::Cancel;
    int asked = 0;
    QStringList questions;
    QString printToFile; // "Print to File (PDF)" into this file; empty: no printer chosen
    int printed = 0;
    KeptWork keptWork = KeptWork::Restore;
    int restoreAsked = 0;
    QDateTime keptAt;
    QString keptFile;
    bool goAhead = true;    // the answer to every confirmation
    bool otherwise = false; // else the other way, when one is offered
    QList<Confirmation> confirmations;
    // The site and the legends the user leaves; none: cancelled.
    std::optional<orvex::SiteRecord> site;
    std::optional<orvex::Legends> legends;
    int legendsFrom = 0; // the input the legends were last opened at
    Shown legendsShown{};

    QString fileToOpen(QWidget*) override { return openPath; }
    QString fileToSave(QWidget*, const QString& suggested, bool) override {
        offered << suggested;
        return savePath;
    }
    BeforeClose askToSave(QWidget*, const QString& question) override {
        ++asked;
        questions << question;
        return beforeClose;
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override {
        ++printed;
        if (printToFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile);
        return true;
    }
    KeptWork askRestore(QWidget*, const QDateTime& kept, const QString& file) override {
        ++restoreAsked;
        keptAt = kept;
        keptFile = file;
        return keptWork;
    }
    Answer confirm(QWidget*, const Confirmation& question) override {
        confirmations << question;
        if (goAhead)
            return Answer::Go;
        return otherwise && !question.otherwise.isEmpty() ? Answer::Otherwise : Answer::Cancel;
    }
    std::optional<orvex::SiteRecord> editSite(QWidget*, const orvex::SiteRecord&) override {
        return site;
    }
    std::optional<orvex::Legends> editLegends(QWidget*, const orvex::Legends&, const Shown& shown,
                                              int first) override {
        legendsFrom = first;
        legendsShown = shown;
        return legends;
    }
};
