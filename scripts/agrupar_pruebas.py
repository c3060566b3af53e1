#!/usr/bin/env python3
"""Writes tests/programas.txt: which suites share one test program.

The suites of one program are compiled as one file, so two of them may not both define a name of
their own at file level (a helper function, a constant, a class), nor may one of them open with
`using namespace N` a namespace holding a name the other defines. Suites with a main of their own,
with macros, or with build settings of their own in tests/CMakeLists.txt keep a program each.

Every test program links the libraries, so no class of a suite or of a test header may share its
name with a class of the application, the core or the suites' shared helpers: the list is not
written while one does, and each such class is named.

Needs Universal Ctags. Run from anywhere:
    scripts/agrupar_pruebas.py [suites per program] [--raiz TREE]
where TREE (the repository by default) is the tree read and whose tests/programas.txt is written.
"""
import argparse
import collections
import json
import pathlib
import re
import subprocess
import sys

argumentos = argparse.ArgumentParser(description=__doc__.split('\n')[0])
argumentos.add_argument('por_programa', nargs='?', type=int, default=8)
argumentos.add_argument('--raiz', type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
argumentos = argumentos.parse_args()
RAIZ = argumentos.raiz.resolve()
POR_PROGRAMA = argumentos.por_programa
ETIQUETAS = ('core', 'app', 'servicio')
LITERALES = {'Qt::StringLiterals', 'Qt::Literals::StringLiterals', 'std::chrono_literals'}
DEFINICIONES = {'function', 'variable', 'class', 'struct', 'enum', 'typedef', 'union', 'macro',
                'prototype'}
CLASES = {'class', 'struct', 'union'}


def etiquetas(*carpetas):
    salida = subprocess.run(
        ['ctags', '--output-format=json', '--languages=C++', '--fields=+KsSZn', '--kinds-c++=+p',
         '-R', '-f', '-', *carpetas], cwd=RAIZ, check=True, capture_output=True, text=True).stdout
    return [json.loads(l) for l in salida.split('\n') if l.startswith('{"_type": "tag"')]


def de_archivo(etiqueta):
    """The name as the rest of a shared compile sees it, or None for a name inside a class."""
    ambito, clase = etiqueta.get('scope'), etiqueta.get('scopeKind')
    if clase not in (None, 'namespace'):
        return None
    if ambito is None or all(p.startswith('__anon') for p in ambito.split('::')):
        return etiqueta['name']
    return ambito.split('::__anon')[0] + '::' + etiqueta['name']


# The classes every test program links, by the name the rest of a program sees: those of the
# application's libraries (its web and video modules among them), the core's and the suites' shared
# helpers. A class in an anonymous namespace of theirs is the file's own.
enlazadas = collections.defaultdict(set)
for e in etiquetas('app', 'core', 'tests/comun'):
    ambito = e.get('scope') or ''
    if e.get('kind') in CLASES and e.get('scopeKind') in (None, 'namespace') \
            and '__anon' not in ambito:
        enlazadas[f'{ambito}::{e["name"]}' if ambito else e['name']].add(e['path'])

suites = {}
for etiqueta in ETIQUETAS:
    for fuente in sorted((RAIZ / 'tests' / etiqueta).glob('tst_*.cpp')):
        suites[fuente.stem] = (etiqueta, fuente)
# Suites that tests/CMakeLists.txt names have link libraries, compile options or tests of their own.
nombradas = re.findall(r'\btst_\w+', (RAIZ / 'tests' / 'CMakeLists.txt').read_text())
propias = set(nombradas) & suites.keys()

# Each file's names at file level, with where each comes from: the same alias written in two
# suites (`using E = EntornoSesion;`) is one declaration said twice, and a test header's names come
# from the header, however many suites include it.
propios = collections.defaultdict(dict)
macros = set()
# A suite's class named like a linked one is a second definition of that name in the program (for
# a Q_OBJECT class, a second `staticMetaObject`, which either may end up using); even in an
# anonymous namespace it shares the library class's name in the metatype system, in
# `QObject::inherits` and in every message. No grouping avoids it: the suite's class is renamed.
repetidas = []
for e in etiquetas('tests'):
    if e.get('kind') not in DEFINICIONES:
        continue
    archivo = pathlib.Path(e['path'])
    if e['kind'] == 'macro' and archivo.stem in suites:
        macros.add(archivo.stem)
    nombre = de_archivo(e)
    if nombre:
        origen = (e.get('scope'), e.get('pattern')) if e['kind'] == 'typedef' else e['path']
        propios[archivo.name][nombre] = origen
    if nombre in enlazadas and e['kind'] in CLASES and archivo.parts[:2] != ('tests', 'comun'):
        repetidas.append(f'{e["path"]}:{e["line"]}: la clase {nombre} ya está en '
                         f'{", ".join(sorted(enlazadas[nombre]))}, que el programa enlaza')
if repetidas:
    sys.exit('\n'.join(repetidas + ['No se escribe tests/programas.txt: renombra esas clases.']))

# What the headers of the application and the core declare: at file level (a suite's own name can
# hide it) and by namespace (a suite's `using namespace` brings it in).
globales = collections.defaultdict(set)
por_espacio = collections.defaultdict(set)
for e in etiquetas('app', 'core', 'tests/comun', 'tests/app', 'tests/core'):
    if not e['path'].endswith('.h') or e.get('kind') not in DEFINICIONES:
        continue
    ambito, clase = e.get('scope'), e.get('scopeKind')
    if ambito is None:
        globales[e['name']].add(pathlib.Path(e['path']).name)
    elif clase == 'namespace' and '__anon' not in ambito:
        por_espacio[ambito].add(e['name'])

cabeceras = {h.name: h for h in (RAIZ / 'tests').glob('*/*.h')}
del_proyecto = {h.name: h for carpeta in ('app', 'core') for h in (RAIZ / carpeta).rglob('*.h')}
del_proyecto.update(cabeceras)


def incluidas(archivo, vistas):
    """The files `archivo` includes, following the project's own headers."""
    texto = archivo.read_text()
    for nombre in re.findall(r'^#include [<"]([^">]+)[">]', texto, re.M):
        nombre = pathlib.Path(nombre).name
        if nombre not in vistas:
            vistas.add(nombre)
            if nombre in del_proyecto:
                incluidas(del_proyecto[nombre], vistas)
    return vistas


nombres, espacios, incluye = {}, {}, {}
for suite, (_, fuente) in suites.items():
    texto = fuente.read_text()
    espacios[suite] = set(re.findall(r'^\s*using namespace ([\w:]+);', texto, re.M)) - LITERALES
    incluye[suite] = incluidas(fuente, set())
    nombres[suite] = dict(propios[fuente.name])
    for cabecera in incluye[suite] & cabeceras.keys():
        nombres[suite].update(propios[cabecera])
    # A type's metatype is declared once in a program.
    for archivo in [fuente] + [cabeceras[c] for c in incluye[suite] & cabeceras.keys()]:
        for tipo in re.findall(r'^Q_DECLARE_METATYPE\((.+)\)', archivo.read_text(), re.M):
            nombres[suite][f'QMetaTypeId<{tipo}>'] = str(archivo)
    if re.search(r'^int main\(', texto, re.M):
        propias.add(suite)


def chocan(a, b):
    if any(nombres[a][n] != nombres[b][n] for n in nombres[a].keys() & nombres[b].keys()):
        return True
    for x, y in ((a, b), (b, a)):
        if any(por_espacio[n] & nombres[y].keys() for n in espacios[x]):
            return True
        for nombre, origen in nombres[x].items():
            if any(h in incluye[y] and not str(origen).endswith('/' + h) for h in globales[nombre]):
                return True
    return False


# Suites with the most clashes first, each into the smallest program it clashes with nobody in.
programas = []
for etiqueta in ETIQUETAS:
    libres = [s for s, (de, _) in suites.items()
              if de == etiqueta and s not in propias and s not in macros]
    choques = {s: {o for o in libres if o != s and chocan(s, o)} for s in libres}
    grupos = [[] for _ in range(-(-len(libres) // POR_PROGRAMA))]
    for suite in sorted(libres, key=lambda s: (-len(choques[s]), s)):
        posibles = [g for g in grupos if len(g) < POR_PROGRAMA and not choques[suite] & set(g)]
        if not posibles:
            grupos.append([])
            posibles = grupos[-1:]
        min(posibles, key=len).append(suite)
    grupos = sorted((sorted(g) for g in grupos if len(g) > 1), key=lambda g: g[0])
    programas += [(f'{etiqueta}_{i + 1:02}', g) for i, g in enumerate(grupos)]

with open(RAIZ / 'tests' / 'programas.txt', 'w') as salida:
    salida.write('# Suites that share one test program, compiled as one file: written by\n'
                 '# scripts/agrupar_pruebas.py. A suite not listed has a program of its own.\n')
    for nombre, grupo in programas:
        salida.write(f'{nombre} {" ".join(grupo)}\n')
agrupadas = sum(len(g) for _, g in programas)
print(f'{agrupadas} suites en {len(programas)} programas; '
      f'{len(suites) - agrupadas} con programa propio')
