// The main of a test program: runs the registered suite its first argument names, with the rest
// of the arguments (test functions, Qt Test's options) as that suite's own.

#include "RegistroPruebas.h"
#include "VersionEstricta.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, RegistroPruebas::Ejecucion> &registradas()
{
    static std::map<std::string, RegistroPruebas::Ejecucion> mapa;
    return mapa;
}

} // namespace

bool RegistroPruebas::registrar(const char *clase, Ejecucion ejecucion)
{
    registradas().emplace(clase, ejecucion);
    return true;
}

int main(int argc, char **argv)
{
    exigirVersionEstricta();
    const auto &suites = registradas();
    auto suite = argc > 1 ? suites.find(argv[1]) : suites.end();
    // A program of one suite runs it without being asked by name, as its own program did.
    const bool nombrada = suite != suites.end();
    if (!nombrada && suites.size() == 1)
        suite = suites.begin();
    if (suite == suites.end()) {
        std::fprintf(stderr, "Uso: %s SUITE [opciones de Qt Test]\nSuites de este programa:\n",
                     argv[0]);
        for (const auto &[nombre, ejecucion] : suites)
            std::fprintf(stderr, "  %s\n", nombre.c_str());
        return 2;
    }
    // The suite sees itself as the program: its name is the application's name (temporary
    // folders, settings, test-mode paths), kept apart from the other suites of the program.
    std::string programa = argv[0];
    const auto barra = programa.rfind('/');
    programa = (barra == std::string::npos ? std::string() : programa.substr(0, barra + 1))
        + suite->first;
    std::vector<char *> argumentos {programa.data()};
    for (int i = nombrada ? 2 : 1; i < argc; ++i)
        argumentos.push_back(argv[i]);
    argumentos.push_back(nullptr);
    return suite->second(int(argumentos.size()) - 1, argumentos.data());
}
