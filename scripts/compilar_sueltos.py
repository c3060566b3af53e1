#!/usr/bin/env python3
"""Compiles sources of the grouped build on their own, as the per-file build would.

The grouped build compiles a few files of one folder as one (and a program's suites as one), so a
file that forgets an include or a `using namespace` still compiles when a neighbour brings it, and
then breaks the per-file build (`-DDRAVELIN_UNITY_BUILD=OFF`). This script takes the compile
command of each source's group from the build folder's compile_commands.json and runs it on the
source alone, without writing anything (`-fsyntax-only`), with the group's precompiled header.

    scripts/compilar_sueltos.py BUILD                 the sources the latest work touched: those
                                                      changed since the newest pause of more than
                                                      an hour between two commits, uncommitted
                                                      changes included (all of them in a history
                                                      without such a pause)
    scripts/compilar_sueltos.py BUILD --desde REV     the sources changed since REV, uncommitted
                                                      changes included
    scripts/compilar_sueltos.py BUILD --todos         every source of every group
    scripts/compilar_sueltos.py BUILD FILE...         these sources

It fails, with the compiler's messages, when a source does not compile on its own. Sources that
the build already compiles alone, and those of no group, are left out.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

RAIZ = Path(__file__).resolve().parent.parent
# Longer than any wait inside a sitting of work, shorter than the time between two.
PAUSA = 60 * 60
INCLUSION = re.compile(r'^#include "(?P<ruta>[^"]+\.(?:cpp|cc|cxx))"\s*$', re.MULTILINE)


def grupos(build):
    """Each grouped source's compile command (as a list of arguments) and its folder."""
    comandos = {}
    with open(build / "compile_commands.json", encoding="utf-8") as archivo:
        entradas = json.load(archivo)
    for entrada in entradas:
        unidad = Path(entrada["file"])
        if not unidad.name.startswith("unity_"):
            continue
        argumentos = entrada.get("arguments") or shlex.split(entrada["command"])
        for fuente in INCLUSION.findall(unidad.read_text(encoding="utf-8")):
            comandos[Path(fuente).resolve()] = (argumentos, entrada["directory"], unidad)
    return comandos


def solo_sintaxis(argumentos, unidad, fuente):
    """The group's command turned into a check of one source that writes nothing: no object, no
    dependency file (that would overwrite the build's own)."""
    resultado = []
    saltar = 0
    for argumento in argumentos:
        if saltar:
            saltar -= 1
            continue
        if argumento in ("-o", "-MF", "-MT", "-MQ"):
            saltar = 1
            continue
        if argumento in ("-MD", "-MMD", "-c"):
            continue
        if Path(argumento).name == unidad.name and Path(argumento).resolve() == unidad.resolve():
            continue
        resultado.append(argumento)
    # The compiler cache cannot keep a check that makes no object: the compiler runs by itself.
    while resultado and ("ccache" in Path(resultado[0]).name or resultado[0] == "env"
                         or "=" in resultado[0]):
        resultado.pop(0)
    return resultado + ["-fsyntax-only", str(fuente)]


def cambiados(desde):
    """The sources changed since `desde`, uncommitted changes included."""
    salida = subprocess.run(["git", "diff", "--name-only", "--diff-filter=AMR", desde],
                            cwd=RAIZ, check=True, capture_output=True, text=True).stdout
    return [RAIZ / nombre for nombre in salida.split()]


def base_de_la_ultima_tanda():
    """The last commit before the newest pause of more than an hour between two commits: work
    lands in sittings, and this is where the latest one began. None in a history without one."""
    try:
        fechas = subprocess.run(["git", "log", "--format=%H %ct", "HEAD"], cwd=RAIZ, check=True,
                                capture_output=True, text=True).stdout.split("\n")
    except subprocess.CalledProcessError:
        return None
    posterior = None
    for linea in filter(None, fechas):
        commit, fecha = linea.split()
        if posterior is not None and posterior - int(fecha) > PAUSA:
            return commit
        posterior = int(fecha)
    # A clone without its history: its oldest commit stands for everything before it.
    superficial = subprocess.run(["git", "rev-parse", "--is-shallow-repository"], cwd=RAIZ,
                                 capture_output=True, text=True).stdout.strip()
    if superficial == "true" and fechas[0]:
        return [linea for linea in fechas if linea][-1].split()[0]
    return None


def compilar(comando, carpeta):
    proceso = subprocess.run(comando, cwd=carpeta, capture_output=True, text=True)
    return proceso.returncode, proceso.stdout + proceso.stderr


def main():
    analizador = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    analizador.add_argument("build", type=Path)
    analizador.add_argument("--desde")
    analizador.add_argument("--todos", action="store_true")
    analizador.add_argument("-j", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    analizador.add_argument("fuentes", nargs="*", type=Path)
    opciones = analizador.parse_args()

    comandos = grupos(opciones.build.resolve())
    if opciones.todos:
        pedidas = list(comandos)
    elif opciones.fuentes:
        pedidas = [fuente.resolve() for fuente in opciones.fuentes]
    else:
        desde = opciones.desde or base_de_la_ultima_tanda()
        pedidas = cambiados(desde) if desde else list(comandos)
    fuentes = sorted({fuente.resolve() for fuente in pedidas if fuente.resolve() in comandos})

    fallidas = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=opciones.j) as grupo:
        trabajos = {}
        for fuente in fuentes:
            argumentos, carpeta, unidad = comandos[fuente]
            trabajos[grupo.submit(compilar, solo_sintaxis(argumentos, unidad, fuente),
                                  carpeta)] = fuente
        for trabajo in concurrent.futures.as_completed(trabajos):
            codigo, mensajes = trabajo.result()
            if codigo != 0:
                fallidas += 1
                print(f"no compila por sí solo: {trabajos[trabajo].relative_to(RAIZ)}")
                print(mensajes)
    print(f"{len(fuentes)} fuentes compiladas por separado, {fallidas} con errores")
    return 1 if fallidas else 0


if __name__ == "__main__":
    sys.exit(main())
