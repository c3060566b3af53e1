#!/usr/bin/env python3
"""scripts/agrupar_pruebas.py over small trees of its own: which suites it groups, and the classes
of a suite it refuses because a library the test programs link has a class of that name."""
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / 'scripts' / 'agrupar_pruebas.py'

# The web module's browser window, as the application's library declares it.
NAVEGADOR_WEB = '''
class Navegador : public QObject
{
    Q_OBJECT
};
'''


def suite(nombre, cuerpo):
    return textwrap.dedent(f'''
        #include "RegistroPruebas.h"
        #include <QObject>
        {textwrap.dedent(cuerpo)}
        class {nombre} : public QObject
        {{
            Q_OBJECT
        }};
        REGISTRAR_PRUEBA({nombre})
        #include "{nombre}.moc"
        ''')


class AgruparPruebas(unittest.TestCase):
    def agrupar(self, archivos):
        """Runs the script over a tree holding `archivos` (path: text); gives the run and the list
        it wrote, None when it wrote none."""
        with tempfile.TemporaryDirectory() as carpeta:
            raiz = pathlib.Path(carpeta)
            for sub in ('app', 'core', 'tests/comun', 'tests/app', 'tests/core', 'tests/servicio'):
                (raiz / sub).mkdir(parents=True, exist_ok=True)
            (raiz / 'tests' / 'CMakeLists.txt').write_text('')
            for ruta, texto in archivos.items():
                (raiz / ruta).parent.mkdir(parents=True, exist_ok=True)
                (raiz / ruta).write_text(texto)
            corrida = subprocess.run([sys.executable, str(SCRIPT), '--raiz', str(raiz)],
                                     capture_output=True, text=True)
            lista = raiz / 'tests' / 'programas.txt'
            return corrida, lista.read_text() if lista.exists() else None

    def test_clase_con_nombre_de_la_biblioteca(self):
        # Where the suite's class is declared does not matter: a global class is a second
        # definition in the program, one in an anonymous namespace still shares the name.
        casos = {
            'global': 'class Navegador : public QObject { Q_OBJECT };',
            'anonimo': 'namespace { class Navegador : public QObject { Q_OBJECT }; }',
            'estructura': 'namespace { struct Navegador { int abiertas = 0; }; }',
        }
        for caso, cuerpo in casos.items():
            with self.subTest(caso=caso):
                corrida, lista = self.agrupar({
                    'app/web/Navegador.h': NAVEGADOR_WEB,
                    'tests/app/tst_Ficha.cpp': suite('tst_Ficha', cuerpo),
                    'tests/app/tst_Otra.cpp': suite('tst_Otra', ''),
                })
                self.assertNotEqual(corrida.returncode, 0)
                self.assertIsNone(lista)
                self.assertRegex(corrida.stderr,
                                 r'tests/app/tst_Ficha\.cpp:\d+: la clase Navegador ya está en '
                                 r'app/web/Navegador\.h')

    def test_clase_de_un_ayudante_comun(self):
        # The suites' shared helpers are linked into every program as well.
        corrida, lista = self.agrupar({
            'tests/comun/HojaPrueba.h': 'class HojaPrueba : public QObject { Q_OBJECT };',
            'tests/core/tst_Hoja.cpp': suite('tst_Hoja', 'namespace { class HojaPrueba {}; }'),
        })
        self.assertNotEqual(corrida.returncode, 0)
        self.assertIsNone(lista)
        self.assertIn('tests/core/tst_Hoja.cpp', corrida.stderr)
        self.assertIn('tests/comun/HojaPrueba.h', corrida.stderr)

    def test_nombres_que_no_chocan(self):
        # A name of its own; the library's class of that name inside another class or in an
        # anonymous namespace of a source file, which no other file sees.
        casos = {
            'propio': ('app/web/Navegador.h', NAVEGADOR_WEB,
                       'namespace { class NavegadorFicha : public QObject { Q_OBJECT }; }'),
            'anidada': ('app/web/Ventana.h', 'class Ventana { struct Navegador { int a; }; };',
                        'class Navegador {};'),
            'anonima': ('app/web/Ventana.cpp', 'namespace { class Navegador {}; }',
                        'class Navegador {};'),
        }
        for caso, (ruta, biblioteca, cuerpo) in casos.items():
            with self.subTest(caso=caso):
                corrida, lista = self.agrupar({
                    ruta: biblioteca,
                    'tests/app/tst_Ficha.cpp': suite('tst_Ficha', cuerpo),
                    'tests/app/tst_Otra.cpp': suite('tst_Otra', ''),
                })
                self.assertEqual(corrida.returncode, 0, corrida.stderr)
                self.assertIn('app_01 tst_Ficha tst_Otra\n', lista)

    def test_suites_que_chocan_van_aparte(self):
        # Two suites defining one name of their own never share a program; the third joins one
        # of them, and a suite left alone is not listed.
        corrida, lista = self.agrupar({
            'tests/app/tst_Una.cpp': suite('tst_Una', 'namespace { int contar() { return 1; } }'),
            'tests/app/tst_Dos.cpp': suite('tst_Dos', 'namespace { int contar() { return 2; } }'),
            'tests/app/tst_Tres.cpp': suite('tst_Tres', ''),
        })
        self.assertEqual(corrida.returncode, 0, corrida.stderr)
        programas = [l.split()[1:] for l in lista.splitlines() if l.startswith('app_')]
        self.assertEqual(len(programas), 1)
        self.assertEqual(len(programas[0]), 2)
        self.assertIn('tst_Tres', programas[0])


if __name__ == '__main__':
    unittest.main()
