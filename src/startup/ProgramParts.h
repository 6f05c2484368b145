#pragma once

// Installs every folder's part of the program in the application layer: the registrars each
// new document runs (in the command table's order) and the calls app makes into the folders
// above it. The program and every test that makes documents call it before the first document;
// calling it again installs the same list.
void RegisterProgramParts();
