@echo off
rem Starts the editor on the demo part set beside it, from wherever this folder
rem is (names with spaces or accented letters included). Arguments given to
rem this file are passed on to the editor.
start "" "%~dp0att-editor.exe" --demo %*
