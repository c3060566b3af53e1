#!/usr/bin/env python3
"""scripts/compilar_sueltos.py over a small repository of its own with a grouped build: what it
checks, what one run leaves for the next, what it says when the history cannot tell the latest
work, and its exit status (0 when every source compiles alone, 1 when one does not, 77 when it
checked nothing)."""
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


def historia_sin_pausa(raiz, cambios):
    """One commit of everything, with `cambios` over the sources: every grouped source is then
    the latest work."""
    git(raiz, 'init', '-q')
    for ruta, texto in {**FUENTES, **cambios}.items():
        escribir(raiz, ruta, texto)
    git(raiz, 'add', '.')
    git(raiz, 'commit', '-qm', 'todo', fecha=1_700_000_000)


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
                # The counts are the last line, the one a test run shows.
                ultima = salida.stdout.splitlines()[-1]
                self.assertIn(f'comprobadas {comprobadas} de {comprobadas + omitidas} fuentes',
                              ultima)
                if omitidas:
                    self.assertIn(f'{omitidas} quedan sin comprobar', ultima)
                else:
                    self.assertIn('ninguna queda sin comprobar', ultima)

    def test_lo_que_deja_una_pasada_lo_toma_la_siguiente(self):
        # Every grouped source is the latest work (no pause in the history), and e.cpp, the last
        # by path, does not compile alone: with room for one source a run, the third run reaches
        # it, and it stays first until it compiles.
        historia_sin_pausa(self.raiz, {
            'src/c.cpp': '#include <string>\n' + FUENTES['src/c.cpp'],
            'src/e.cpp': 'std::string e() { return "e"; }\n',
        })
        # (exit status, the one reported failing, sources left after the run)
        pasadas = [(0, None, 2), (0, None, 1), (1, 'src/e.cpp', 0), (1, 'src/e.cpp', 0)]
        for numero, (estado, fallida, quedan) in enumerate(pasadas, 1):
            with self.subTest(pasada=numero):
                salida = correr(self.raiz, '--tope', '1')
                self.assertEqual(salida.returncode, estado, salida.stdout + salida.stderr)
                if fallida:
                    self.assertIn(f'no compila por sí solo: {fallida}', salida.stdout)
                ultima = salida.stdout.splitlines()[-1]
                self.assertIn('comprobadas 1 de 3 fuentes', ultima)
                self.assertIn(f'{quedan} quedan sin comprobar' if quedan else 'ninguna queda',
                              ultima)

    def test_lo_que_una_tanda_deja_sin_comprobar_sigue_en_la_siguiente(self):
        # c.cpp does not compile alone when the last sitting begins, and no run has checked it
        # since it changed: that sitting only changes e.cpp, yet its first run finds c.cpp.
        bien = {'src/c.cpp': '#include <string>\n' + FUENTES['src/c.cpp']}
        mal = {'src/c.cpp': FUENTES['src/c.cpp'] + '// cambiado\n'}
        otra_a = {'src/a.cpp': FUENTES['src/a.cpp'] + '// cambiado\n'}
        otra_e = {'src/e.cpp': 'int e() { return 4; }\n'}
        # Steps before the last sitting: a commit (hours after the first, changes over the
        # sources) or a run (its arguments), which passes.
        casos = {
            'una pasada sin sitio para c.cpp, en una historia sin pausa': [
                (0, {}), ['--tope', '1']],
            'una pasada sin sitio para c.cpp, en una tanda tras una pausa': [
                (0, bien), (2, {**mal, **otra_a, **otra_e}), ['--tope', '1']],
            'una tanda que cambió c.cpp sin que ninguna pasada la viera': [
                (0, bien), [], (2, mal)],
        }
        for nombre, pasos in casos.items():
            with self.subTest(nombre):
                shutil.rmtree(self.raiz)
                self.raiz.mkdir()
                git(self.raiz, 'init', '-q')
                hora = 0
                for paso in pasos:
                    if isinstance(paso, list):
                        salida = correr(self.raiz, *paso)
                        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
                        continue
                    hora, cambios = paso
                    primero = hora == 0
                    for ruta, texto in ({**FUENTES, **cambios} if primero else cambios).items():
                        escribir(self.raiz, ruta, texto)
                    if primero:
                        git(self.raiz, 'add', '.')
                    git(self.raiz, 'commit', '-qam', f'a las {hora} h',
                        fecha=1_700_000_000 + hora * 60 * 60)
                for ruta, texto in otra_e.items():
                    escribir(self.raiz, ruta, texto.replace('4', '5'))
                git(self.raiz, 'commit', '-qam', 'la última tanda',
                    fecha=1_700_000_000 + (hora + 2) * 60 * 60)
                salida = correr(self.raiz)
                self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
                self.assertIn('no compila por sí solo: src/c.cpp', salida.stdout)

                # Once it compiles, nothing is left, and a later sitting's work is only what
                # changed since that run: c.cpp, committed as checked, and e.cpp, changed again;
                # a.cpp, left out, no longer counts.
                escribir(self.raiz, 'src/c.cpp', bien['src/c.cpp'])
                salida = correr(self.raiz)
                self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
                self.assertIn('ninguna queda sin comprobar', salida.stdout.splitlines()[-1])
                git(self.raiz, 'commit', '-qam', 'c.cpp compila',
                    fecha=1_700_000_000 + (hora + 3) * 60 * 60)
                escribir(self.raiz, 'src/e.cpp', 'int e() { return 6; }\n')
                git(self.raiz, 'commit', '-qam', 'otra tanda',
                    fecha=1_700_000_000 + (hora + 5) * 60 * 60)
                salida = correr(self.raiz, '--tope', '0')
                self.assertIn('comprobadas 0 de 2 fuentes', salida.stdout.splitlines()[-1])
                self.assertIn('1 quedan sin comprobar', salida.stdout.splitlines()[-1])

    def test_una_pasada_que_agota_su_presupuesto_deja_el_resto_a_la_siguiente(self):
        # Every grouped source is the latest work and compiles alone. With no time to spare a
        # run still checks one source, and takes no other; the next runs take the rest.
        historia_sin_pausa(self.raiz, {'src/c.cpp': '#include <string>\n' + FUENTES['src/c.cpp']})
        for numero, quedan in enumerate([2, 1, 0], 1):
            with self.subTest(pasada=numero):
                salida = correr(self.raiz, '--presupuesto', '0', '-j', '3')
                self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
                self.assertIn('1 fuentes compiladas por separado, 0 con errores', salida.stdout)
                ultima = salida.stdout.splitlines()[-1]
                self.assertIn('comprobadas 1 de 3 fuentes', ultima)
                self.assertIn(f'{quedan} quedan sin comprobar' if quedan else 'ninguna queda',
                              ultima)
                if quedan:
                    self.assertIn('agotados los 0 s de --presupuesto', ultima)
        # The default leaves room for all three.
        salida = correr(self.raiz)
        self.assertIn('comprobadas 3 de 3 fuentes', salida.stdout.splitlines()[-1])

    def test_el_registro_de_compilaciones_anteriores_sigue_valiendo(self):
        # Earlier builds kept only when each source compiled alone, path by path.
        historia_sin_pausa(self.raiz, {'src/c.cpp': '#include <string>\n' + FUENTES['src/c.cpp']})
        salida = correr(self.raiz)
        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
        registro = self.raiz / 'build' / 'compilacion_suelta.json'
        comprobadas = json.loads(registro.read_text(encoding='utf-8'))['comprobadas']
        registro.write_text(json.dumps(comprobadas), encoding='utf-8')
        salida = correr(self.raiz, '--tope', '0')
        self.assertIn('comprobadas 0 de 3 fuentes', salida.stdout.splitlines()[-1])
        self.assertIn('ninguna queda sin comprobar', salida.stdout.splitlines()[-1])

    def test_una_fuente_cambiada_tras_comprobarla_vuelve_antes_que_las_demas(self):
        historia_sin_pausa(self.raiz, {'src/c.cpp': '#include <string>\n' + FUENTES['src/c.cpp']})
        salida = correr(self.raiz, '--tope', '1')
        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
        # a.cpp, checked, now leans on an include it lacks: it is checked again before c.cpp and
        # e.cpp, which were never checked.
        escribir(self.raiz, 'src/a.cpp', 'std::string a() { return "a"; }\n')
        salida = correr(self.raiz, '--tope', '1')
        self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
        self.assertIn('no compila por sí solo: src/a.cpp', salida.stdout)

    def test_un_cambio_de_cabecera_solo_vuelve_a_pedir_las_fuentes_que_la_incluyen(self):
        # The latest work: e.cpp, and d.h, which a.cpp reaches through b.h; c.cpp is not in it.
        repositorio(self.raiz)
        escribir(self.raiz, 'src/d.h', '#pragma once\nconstexpr int B = 2;\n')
        salida = correr(self.raiz, '--tope', '2')
        self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
        self.assertIn('ninguna queda sin comprobar', salida.stdout.splitlines()[-1])
        salida = correr(self.raiz, '--tope', '0')
        self.assertIn('comprobadas 0 de 2 fuentes', salida.stdout.splitlines()[-1])
        self.assertIn('ninguna queda sin comprobar', salida.stdout.splitlines()[-1])
        # d.h changes again: a.cpp's check no longer holds, e.cpp's does.
        escribir(self.raiz, 'src/d.h', '#pragma once\nconstexpr int B = 3;\n')
        salida = correr(self.raiz, '--tope', '0')
        self.assertIn('comprobadas 0 de 2 fuentes', salida.stdout.splitlines()[-1])
        self.assertIn('1 quedan sin comprobar', salida.stdout.splitlines()[-1])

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
