/*
 * Each command comes as a function that declares its options and one that runs on the parsed
 * result, so the first must be called before the arguments are parsed.
 */
#pragma once

// att-tool's commands: each adds its options to the parser and runs from it.

#include <QCommandLineParser>

void AddRenderOptions(QCommandLineParser& parser);
int Render(const QCommandLineParser& parser);

void AddAnimateOptions(QCommandLineParser& parser);
// Returns 0 once the file is written; wrong arguments and failures leave as TUsageError or
// TFailure, which the caller has to catch.
int Animate(const QCommandLineParser& parser);

void AddSheetOptions(QCommandLineParser& parser);
int Sheet(const QCommandLineParser& parser);

// resolve takes the part-set options alone (AddSetOptions).
int Resolve(const QCommandLineParser& parser);

void AddCheckOptions(QCommandLineParser& parser);
int Check(const QCommandLineParser& parser);

void AddResampleOptions(QCommandLineParser& parser);
int Resample(const QCommandLineParser& parser);

void AddSuggestOptions(QCommandLineParser& parser);
int Suggest(const QCommandLineParser& parser);
void AddSpritesExportOptions(QCommandLineParser& parser);
int SpritesExport(const QCommandLineParser& parser);
void AddSpritesImportOptions(QCommandLineParser& parser);
int SpritesImport(const QCommandLineParser& parser);

void AddVariantOptions(QCommandLineParser& parser);
int Variant(const QCommandLineParser& parser);
