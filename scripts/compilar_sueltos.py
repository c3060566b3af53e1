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
                                                      changes included (all of them in a full
                                                      history without such a pause), and those
                                                      earlier work touched that no run has checked
                                                      since
    scripts/compilar_sueltos.py BUILD --desde REV     the sources changed since REV, uncommitted
                                                      changes included
    scripts/compilar_sueltos.py BUILD --todos         every source of every group
    scripts/compilar_sueltos.py BUILD FILE...         these sources

A changed header brings the sources that include it, directly or through other headers. The
latest work checks at most TOPE sources (--tope), and takes no new source once PRESUPUESTO seconds
have passed since the run began (--presupuesto), so that the check keeps well inside its test's
time on a small or loaded machine however large the work or odd the history. What one run leaves,
the next takes, whichever sitting of work it belonged to: the build folder keeps when each source
last compiled on its own, and where the earliest work that still has a source left began
(REGISTRO). A run takes first the sources not checked since they or a changed header last changed,
the changed sources first, then those that include a changed header directly, then through other
headers; once every one has been checked, the longest checked go first. Its last line says how many
it checked of the work's and how many are left for the next runs. It fails, with the compiler's
messages, when a source does not compile on its own. Sources that the build already compiles
alone, and those of no group, are left out. When it has nothing to check (no git history to tell
the latest work by, as in a shallow clone or a copy without git, or no grouped source among the
changes) it says so and exits with 77, which CTest reports as a skip.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time
from pathlib import Path

RAIZ = Path(__file__).resolve().parent.parent
# Longer than any wait inside a sitting of work, shorter than the time between two.
PAUSA = 60 * 60
INCLUSION = re.compile(r'^#include "(?P<ruta>[^"]+\.(?:cpp|cc|cxx))"\s*$', re.MULTILINE)
CITA = re.compile(r'^\s*#\s*include\s*"(?P<ruta>[^"]+)"', re.MULTILINE)
CABECERAS = (".h", ".hpp", ".hh")
FUENTES = (".cpp", ".cc", ".cxx") + CABECERAS
# The exit status CTest takes for a skip (the test's SKIP_RETURN_CODE).
NADA_QUE_COMPROBAR = 77
# A check costs a few CPU-seconds, and far more on two cores shared with the other suites: a run of
# 150 once took 1,027 s of the test's 1,200.
TOPE = 150
# Seconds after which a run of the latest work takes no new source: half the test's 1,200 s leaves
# room for the checks still running and for a machine slower than any measured.
PRESUPUESTO = 600
# In the build folder: each source that compiled on its own, with when its check began (in
# nanoseconds since the epoch, as file times are read), and where the earliest work with a source
# left unchecked began.
REGISTRO = "compilacion_suelta.json"
# That beginning when it is the whole history: every grouped source is then that work's.
TODAS = "todas"


class SinHistoria(Exception):
    """The git history cannot tell which sources the latest work touched."""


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


def cambiados(raiz, desde):
    """The files changed since `desde`, uncommitted changes included."""
    salida = subprocess.run(["git", "diff", "--name-only", "--diff-filter=AMR", desde],
                            cwd=raiz, check=True, capture_output=True, text=True).stdout
    return [raiz / nombre for nombre in salida.split()]


def base_de_la_ultima_tanda(raiz):
    """The last commit before the newest pause of more than an hour between two commits: work
    lands in sittings, and this is where the latest one began. None in a full history without
    one, whose every commit is then the latest work."""
    try:
        fechas = subprocess.run(["git", "log", "--format=%H %ct", "HEAD"], cwd=raiz, check=True,
                                capture_output=True, text=True).stdout.split("\n")
    except (subprocess.CalledProcessError, FileNotFoundError) as error:
        raise SinHistoria("no hay historia de git en la que buscar el trabajo más reciente") \
            from error
    posterior = None
    for linea in filter(None, fechas):
        commit, fecha = linea.split()
        if posterior is not None and posterior - int(fecha) > PAUSA:
            return commit
        posterior = int(fecha)
    superficial = subprocess.run(["git", "rev-parse", "--is-shallow-repository"], cwd=raiz,
                                 capture_output=True, text=True).stdout.strip()
    if superficial == "true":
        # What a shallow clone lacks may hold the start of the latest work.
        raise SinHistoria("el clon es superficial y su historia no llega al comienzo del trabajo "
                          "más reciente (git fetch --unshallow, o --desde <revisión>)")
    return None


def archivos_del_arbol(raiz):
    """The C++ files of the tree, outside build folders and package folders."""
    archivos = []
    for carpeta, subcarpetas, nombres in os.walk(raiz):
        subcarpetas[:] = [nombre for nombre in subcarpetas
                          if not nombre.startswith(".") and nombre not in ("build", "node_modules")]
        archivos.extend(Path(carpeta) / nombre for nombre in nombres if nombre.endswith(FUENTES))
    return archivos


def incluidos_por(raiz):
    """For each file of the tree, the files that include it directly. An include names its file
    relative to the includer's folder or, failing that, to an include folder, so it is matched
    by the end of the file's path."""
    archivos = [archivo.resolve() for archivo in archivos_del_arbol(raiz)]
    por_final = {}
    for archivo in archivos:
        partes = archivo.parts
        for i in range(1, len(partes)):
            por_final.setdefault("/".join(partes[i:]), []).append(archivo)
    grafo = {}
    for archivo in archivos:
        try:
            texto = archivo.read_text(encoding="utf-8", errors="replace")
        except OSError:
            continue
        for ruta in CITA.findall(texto):
            vecino = os.path.normpath(archivo.parent / ruta)
            destinos = [Path(vecino)] if os.path.exists(vecino) else \
                por_final.get(os.path.normpath(ruta), [])
            for destino in destinos:
                grafo.setdefault(destino, set()).add(archivo)
    return grafo


def que_incluyen(grafo, cabeceras):
    """The files that include one of `cabeceras`, directly or through other headers, each with
    how far it is from them (1 for a direct include)."""
    # Breadth first, so each includer gets its shortest distance.
    distancias = {}
    frontera = [cabecera.resolve() for cabecera in cabeceras]
    distancia = 0
    while frontera:
        distancia += 1
        siguiente = []
        for incluida in frontera:
            for archivo in grafo.get(incluida, ()):
                if archivo not in distancias:
                    distancias[archivo] = distancia
                    if archivo.suffix in CABECERAS:
                        siguiente.append(archivo)
        frontera = siguiente
    return distancias


def por_cercania(pedidas, comandos, grafo):
    """The grouped sources among `pedidas` and those that include a header among them, nearest
    first: the sources themselves, then direct includers, then the rest; by path within each."""
    cercania = {}
    for ruta in pedidas:
        if ruta.resolve() in comandos:
            cercania[ruta.resolve()] = 0
    cabeceras = [ruta for ruta in pedidas if ruta.suffix in CABECERAS]
    if cabeceras:
        for archivo, distancia in que_incluyen(grafo(), cabeceras).items():
            if archivo in comandos:
                cercania.setdefault(archivo, distancia)
    return sorted(cercania, key=lambda fuente: (cercania[fuente], str(fuente)))


def leer_registro(build):
    """When each source last compiled on its own, by path, and where the earliest work with a
    source left began (a commit, TODAS, or None when no run left one). Nothing from a missing or
    unreadable record, which only means that every source counts as not checked yet; a record of
    earlier builds, which held only the times, still gives them."""
    try:
        with open(build / REGISTRO, encoding="utf-8") as archivo:
            registro = json.load(archivo)
        comprobadas = registro.get("comprobadas", registro)
        desde = registro.get("desde") if "comprobadas" in registro else None
        return ({Path(ruta): int(cuando) for ruta, cuando in comprobadas.items()},
                desde if isinstance(desde, str) else None)
    except (OSError, ValueError, TypeError, AttributeError):
        return {}, None


def escribir_registro(build, registro, desde):
    """Written beside and moved into place, so a run cut short leaves the earlier record whole."""
    temporal = build / (REGISTRO + ".tmp")
    with open(temporal, "w", encoding="utf-8") as archivo:
        json.dump({"desde": desde,
                   "comprobadas": {str(ruta): cuando
                                   for ruta, cuando in sorted(registro.items())}},
                  archivo, indent=0)
    os.replace(temporal, build / REGISTRO)


def git_salida(raiz, *argumentos):
    """What a git command prints, or None when it fails."""
    proceso = subprocess.run(["git", *argumentos], cwd=raiz, capture_output=True, text=True)
    return proceso.stdout.strip() if proceso.returncode == 0 else None


def desde_comun(raiz, anterior, tanda):
    """Where the work since `anterior` (the record's) and the latest sitting's (`tanda`, None for
    the whole history) both began: their common ancestor, or TODAS. A beginning the repository no
    longer knows (history rewritten) is left out."""
    if tanda is None or anterior == TODAS:
        return TODAS
    if anterior is None or git_salida(raiz, "rev-parse", "--verify", "-q",
                                      f"{anterior}^{{commit}}") is None:
        return tanda
    return git_salida(raiz, "merge-base", anterior, tanda) or TODAS


def cambiado_en(ruta):
    try:
        return ruta.stat().st_mtime_ns
    except OSError:
        return 0


def ultimo_cambio(fuentes, pedidas, grafo):
    """When each of `fuentes` last changed: the source itself, or a changed header among
    `pedidas` that it includes, directly or through other headers."""
    cambios = {fuente: cambiado_en(fuente) for fuente in fuentes}
    cabeceras = [ruta.resolve() for ruta in pedidas if ruta.suffix in CABECERAS]
    # Newest first, so a file reached by a newer header needs no second visit for an older one.
    vistos = set()
    for cabecera in sorted(cabeceras, key=cambiado_en, reverse=True):
        cuando = cambiado_en(cabecera)
        frontera = [cabecera]
        while frontera:
            siguiente = []
            for incluida in frontera:
                for archivo in grafo().get(incluida, ()):
                    if archivo in vistos:
                        continue
                    vistos.add(archivo)
                    if archivo in cambios:
                        cambios[archivo] = max(cambios[archivo], cuando)
                    if archivo.suffix in CABECERAS:
                        siguiente.append(archivo)
            frontera = siguiente
    return cambios


def vigentes(registro, cambios):
    """The sources of `cambios` whose last check still holds, with when it began: the check
    began after the source's last change."""
    return {fuente: registro[fuente] for fuente, cuando in cambios.items()
            if fuente in registro and registro[fuente] > cuando}


def por_turno(fuentes, comprobadas):
    """`fuentes` (nearest to the change first) with those not checked yet in that order ahead of
    those whose check holds, these the longest checked first."""
    pendientes = [fuente for fuente in fuentes if fuente not in comprobadas]
    return pendientes + sorted(comprobadas, key=lambda fuente: (comprobadas[fuente], str(fuente)))


def compilar(comando, carpeta):
    proceso = subprocess.run(comando, cwd=carpeta, capture_output=True, text=True)
    return proceso.returncode, proceso.stdout + proceso.stderr


def main():
    analizador = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    analizador.add_argument("build", type=Path)
    analizador.add_argument("--desde")
    analizador.add_argument("--todos", action="store_true")
    analizador.add_argument("--raiz", type=Path, default=RAIZ,
                            help="the repository whose sources are checked")
    analizador.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)))
    analizador.add_argument("--tope", type=int, default=TOPE,
                            help="the most sources the latest work (or --desde) checks")
    analizador.add_argument("--presupuesto", type=float, default=PRESUPUESTO,
                            help="seconds after which the latest work (or --desde) takes no new "
                                 "source; the first is always taken")
    analizador.add_argument("fuentes", nargs="*", type=Path)
    opciones = analizador.parse_intermixed_args()
    inicio = time.monotonic()
    raiz = opciones.raiz.resolve()

    build = opciones.build.resolve()
    comandos = grupos(build)
    registro, desde_anterior = leer_registro(build)
    # Where the work this run takes began, kept in the record while it has sources left (only
    # when the run chose it: --desde and named sources leave the record's as it was).
    desde = desde_anterior
    cabeza = None
    tope = None
    if opciones.todos:
        pedidas = list(comandos)
    elif opciones.fuentes:
        pedidas = [fuente.resolve() for fuente in opciones.fuentes]
    elif opciones.desde:
        pedidas = cambiados(raiz, opciones.desde)
        tope = opciones.tope
    else:
        try:
            tanda = base_de_la_ultima_tanda(raiz)
        except SinHistoria as razon:
            print(f"No se comprobó ninguna fuente: {razon}.")
            return NADA_QUE_COMPROBAR
        cabeza = git_salida(raiz, "rev-parse", "HEAD")
        # Earlier sittings' sources that no run checked stay in the work until one does.
        desde = desde_comun(raiz, desde_anterior, tanda)
        if desde == TODAS:
            pedidas = list(comandos)
        else:
            pedidas = list(dict.fromkeys(cambiados(raiz, tanda) + cambiados(raiz, desde)))
        tope = opciones.tope
    # The include graph is read once, and only when a header asks for it.
    leido = {}

    def grafo():
        if "grafo" not in leido:
            leido["grafo"] = incluidos_por(raiz)
        return leido["grafo"]

    fuentes = por_cercania(pedidas, comandos, grafo)
    if not fuentes:
        print("No se comprobó ninguna fuente: ninguna de las pedidas se compila en grupo.")
        return NADA_QUE_COMPROBAR
    del_trabajo = fuentes
    cambios = {}
    presupuesto = None
    if tope is not None:
        cambios = ultimo_cambio(del_trabajo, pedidas, grafo)
        fuentes = por_turno(fuentes, vigentes(registro, cambios))[:tope]
        presupuesto = opciones.presupuesto

    comienzo = time.time_ns()
    fallidas = 0
    tomadas = []
    por_tomar = list(reversed(fuentes))
    agotado = False
    procesos = max(1, opciones.j)
    with concurrent.futures.ThreadPoolExecutor(max_workers=procesos) as grupo:
        trabajos = {}

        def tomar():
            """Keeps every process busy until the sources or the budget run out."""
            nonlocal agotado
            while por_tomar and len(trabajos) < procesos:
                if presupuesto is not None and tomadas \
                        and time.monotonic() - inicio >= presupuesto:
                    agotado = True
                    return
                fuente = por_tomar.pop()
                argumentos, carpeta, unidad = comandos[fuente]
                trabajos[grupo.submit(compilar, solo_sintaxis(argumentos, unidad, fuente),
                                      carpeta)] = fuente
                tomadas.append(fuente)

        tomar()
        while trabajos:
            hechos, _ = concurrent.futures.wait(trabajos,
                                                return_when=concurrent.futures.FIRST_COMPLETED)
            for trabajo in hechos:
                codigo, mensajes = trabajo.result()
                fuente = trabajos.pop(trabajo)
                if codigo == 0:
                    registro[fuente] = comienzo
                else:
                    registro.pop(fuente, None)
                    fallidas += 1
                    nombre = fuente.relative_to(raiz) if fuente.is_relative_to(raiz) else fuente
                    print(f"no compila por sí solo: {nombre}")
                    print(mensajes)
            tomar()
    if cabeza is not None:
        # Once every source of the work compiled on its own, the work still to check is what
        # changes after this commit; until then it keeps its beginning, so a next sitting's
        # first run cannot leave a source behind.
        al_dia = vigentes(registro, cambios)
        if all(fuente in al_dia for fuente in del_trabajo):
            desde = cabeza
    try:
        escribir_registro(build, registro, desde)
    except OSError as error:
        print(f"No se pudo guardar qué fuentes se comprobaron ({error}): la próxima pasada "
              "empezará otra vez por las más cercanas a lo cambiado.")
    print(f"{len(tomadas)} fuentes compiladas por separado, {fallidas} con errores")
    if tope is not None:
        # The last line, which a test run shows (ctest -V, or --output-on-failure when it fails).
        comprobadas = set(tomadas) | set(vigentes(registro, cambios))
        quedan = sum(1 for fuente in del_trabajo if fuente not in comprobadas)
        resto = (f"{quedan} quedan sin comprobar para las próximas pasadas, que empiezan por "
                 f"ellas (--todos las comprueba ya)" if quedan else
                 "ninguna queda sin comprobar desde su último cambio")
        limites = f"--tope {tope}"
        if agotado:
            limites += f"; agotados los {presupuesto:g} s de --presupuesto"
        print(f"Trabajo reciente: comprobadas {len(tomadas)} de {len(del_trabajo)} fuentes "
              f"({limites}); {resto}.")
    return 1 if fallidas else 0


if __name__ == "__main__":
    sys.exit(main())
