#!/usr/bin/env python3
"""scripts/compilar_sueltos.py over a small repository of its own with a grouped build: what it
checks, what it says when the history cannot tell the latest work, and its exit status (0 when
every source compiles alone, 1 when one does not, 77 when it checked nothing)."""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / 'scripts' / 'compilar_sueltos.py'
NADA_QUE_COMPROBAR = 77
DOS_HORAS = 2 * 60 * 60

FUENTES = {
    # c.cpp uses std::string without its include: it compiles only after a.cpp in the group.
    'src/a.cpp': '#include <string>\n#include "b.h"\nint a() { return B; }\n',
    'src/b.h': '#pragma once\n#include "d.h"\n',
    'src/d.h': '#pragma once\nconstexpr int B = 1;\n',
    'src/c.cpp': 'std::string c() { return "c"; }\n',
    'src/e.cpp': 'int e() { return 2; }\n',
}


def git(raiz, *argumentos, fecha=None):
    entorno = dict(os.environ, GIT_AUTHOR_NAME='P', GIT_AUTHOR_EMAIL='p@ejemplo.org',
                   GIT_COMMITTER_NAME='P', GIT_COMMITTER_EMAIL='p@ejemplo.org')
    if fecha is not None:
        entorno['GIT_AUTHOR_DATE'] = entorno['GIT_COMMITTER_DATE'] = f'@{fecha} +0000'
    subprocess.run(['git', *argumentos], cwd=raiz, env=entorno, check=True, capture_output=True)


def escribir(raiz, ruta, texto):
    destino = pathlib.Path(raiz) / ruta
    destino.parent.mkdir(parents=True, exist_ok=True)
    destino.write_text(texto, encoding='utf-8')


def grupo(raiz):
    """A build folder whose one group compiles a.cpp, c.cpp and e.cpp together."""
    build = pathlib.Path(raiz) / 'build'
    unidad = build / 'unity_0_cxx.cxx'
    escribir(build, unidad.name, ''.join(f'#include "{pathlib.Path(raiz) / "src" / nombre}"\n'
                                         for nombre in ('a.cpp', 'c.cpp', 'e.cpp')))
    comando = f'c++ -std=c++20 -I{raiz}/src -c {unidad} -o unity.o'
    escribir(build, 'compile_commands.json', json.dumps(
        [{'directory': str(build), 'command': comando, 'file': str(unidad)}]))
    return build


def repositorio(raiz):
    """A history of two sittings: everything, then a pause of two hours, then e.cpp."""
    git(raiz, 'init', '-q')
    for ruta, texto in FUENTES.items():
        escribir(raiz, ruta, texto)
    git(raiz, 'add', '.')
    git(raiz, 'commit', '-qm', 'todo', fecha=1_700_000_000)
    escribir(raiz, 'src/e.cpp', 'int e() { return 3; }\n')
    git(raiz, 'commit', '-qam', 'e', fecha=1_700_000_000 + DOS_HORAS)


def correr(raiz, *argumentos):
    build = grupo(raiz)
    # No repository around the temporary folder may stand in for a missing one.
    entorno = dict(os.environ, GIT_CEILING_DIRECTORIES=str(pathlib.Path(raiz).parent))
    return subprocess.run([sys.executable, str(SCRIPT), str(build), '--raiz', str(raiz),
                           *argumentos], capture_output=True, text=True, check=False, env=entorno)


@unittest.skipUnless(shutil.which('c++') and shutil.which('git'), 'hacen falta c++ y git')
class CompilarSueltos(unittest.TestCase):
    def setUp(self):
        self.carpeta = tempfile.TemporaryDirectory()
        self.raiz = pathlib.Path(self.carpeta.name) / 'repo'
        self.raiz.mkdir()

    def tearDown(self):
        self.carpeta.cleanup()

    def test_la_ultima_tanda_y_las_fuentes_que_incluyen_una_cabecera_cambiada(self):
        repositorio(self.raiz)
        salida = correr(self.raiz)
        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
        self.assertIn('1 fuentes compiladas por separado, 0 con errores', salida.stdout)
        # d.h reaches a.cpp through b.h.
        escribir(self.raiz, 'src/d.h', '#pragma once\nconstexpr int B = 2;\n')
        salida = correr(self.raiz)
        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
        self.assertIn('2 fuentes compiladas por separado, 0 con errores', salida.stdout)

    def test_el_trabajo_reciente_comprueba_a_lo_sumo_el_tope_empezando_por_lo_cambiado(self):
        # (what changes after the history, the ceiling, the sources checked, the sources left,
        # the exit status)
        casos = [
            # e.cpp changed itself; a.cpp reaches d.h only through b.h, so it goes last.
            ({'src/d.h': '#pragma once\nconstexpr int B = 2;\n'}, 1, 1, 1, 0),
            ({'src/d.h': '#pragma once\nconstexpr int B = 2;\n'}, 2, 2, 0, 0),
            # Without a pause in the history every grouped source is the latest work, taken by
            # path: a.cpp and c.cpp (which does not compile alone), not e.cpp.
            (None, 2, 2, 1, 1),
        ]
        for cambios, tope, comprobadas, omitidas, estado in casos:
            with self.subTest(cambios=cambios, tope=tope):
                shutil.rmtree(self.raiz)
                self.raiz.mkdir()
                if cambios is None:
                    git(self.raiz, 'init', '-q')
                    for ruta, texto in FUENTES.items():
                        escribir(self.raiz, ruta, texto)
                    git(self.raiz, 'add', '.')
                    git(self.raiz, 'commit', '-qm', 'todo', fecha=1_700_000_000)
                else:
                    repositorio(self.raiz)
                    for ruta, texto in cambios.items():
                        escribir(self.raiz, ruta, texto)
                salida = correr(self.raiz, '--tope', str(tope))
                self.assertIn(f'{comprobadas} fuentes compiladas por separado', salida.stdout)
                self.assertEqual(salida.returncode, estado, salida.stdout + salida.stderr)
                if omitidas:
                    self.assertIn(f'{omitidas} fuentes más del trabajo reciente quedaron sin '
                                  f'comprobar', salida.stdout)
                else:
                    self.assertNotIn('sin comprobar', salida.stdout)

    def test_el_tope_no_limita_lo_que_se_pide_por_nombre(self):
        repositorio(self.raiz)
        salida = correr(self.raiz, '--tope', '1', '--todos')
        self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
        self.assertIn('3 fuentes compiladas por separado, 1 con errores', salida.stdout)

    def test_una_fuente_que_no_compila_sola_falla(self):
        repositorio(self.raiz)
        escribir(self.raiz, 'src/c.cpp', FUENTES['src/c.cpp'] + '// cambiado\n')
        salida = correr(self.raiz)
        self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
        self.assertIn('no compila por sí solo: src/c.cpp', salida.stdout)

    def test_archivos_despues_de_j(self):
        repositorio(self.raiz)
        salida = correr(self.raiz, '-j', '1', str(self.raiz / 'src/c.cpp'))
        self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
        self.assertIn('1 fuentes compiladas por separado, 1 con errores', salida.stdout)

    def test_un_clon_superficial_no_comprueba_nada_y_lo_dice(self):
        repositorio(self.raiz)
        clon = pathlib.Path(self.carpeta.name) / 'clon'
        subprocess.run(['git', 'clone', '-q', '--depth', '1', f'file://{self.raiz}', str(clon)],
                       check=True, capture_output=True)
        salida = correr(clon)
        self.assertEqual(salida.returncode, NADA_QUE_COMPROBAR, salida.stdout + salida.stderr)
        self.assertIn('No se comprobó ninguna fuente: el clon es superficial', salida.stdout)

    def test_sin_git_no_comprueba_nada_y_lo_dice(self):
        for ruta, texto in FUENTES.items():
            escribir(self.raiz, ruta, texto)
        salida = correr(self.raiz)
        self.assertEqual(salida.returncode, NADA_QUE_COMPROBAR, salida.stdout + salida.stderr)
        self.assertIn('No se comprobó ninguna fuente: no hay historia de git', salida.stdout)


if __name__ == '__main__':
    unittest.main()
