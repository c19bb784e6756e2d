// Renders one LED label as the main window's read-outs are configured and writes it as PNG,
// so an end-to-end test can compare a region of the real window with what the label must show.
//   led_reference --columns N --caption TEXT [--lit C] [--unlit C] [--back C] --out FILE.png
#include "widgets/led_label.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({"columns", "cells per row", "n", "4"});
    parser.addOption({"caption", "text shown", "text"});
    parser.addOption({"lit", "lit colour", "colour", "65280"});
    parser.addOption({"unlit", "unlit colour", "colour", "16384"});
    parser.addOption({"back", "background colour", "colour", "0"});
    parser.addOption({"out", "PNG file written", "file"});
    parser.process(app);

    TLEDLabel label;
    label.setSegmentSize(1);
    label.setColumns(parser.value("columns").toInt());
    label.setLitColor(parser.value("lit").toUInt());
    label.setUnlitColor(parser.value("unlit").toUInt());
    label.setBackColor(parser.value("back").toUInt());
    label.setCaption(parser.value("caption"));

    if (!label.grab().save(parser.value("out"), "PNG")) {
        std::fprintf(stderr, "led_reference: cannot write %s\n", qPrintable(parser.value("out")));
        return 1;
    }
    return 0;
}
