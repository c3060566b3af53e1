<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>AbrirGuionServicio</name>
    <message>
        <source>El servicio respondió con un guion que no se puede abrir.</source>
        <translation>The service answered with a script that cannot be opened.</translation>
    </message>
</context>
<context>
    <name>AccionCV</name>
    <message>
        <source>Cambiar la estructura narrativa</source>
        <translation>Change the narrative structure</translation>
    </message>
    <message>
        <source>Crear una estructura y activarla</source>
        <translation>Create a structure and make it active</translation>
    </message>
    <message>
        <source>Renombrar un personaje</source>
        <translation>Rename a character</translation>
    </message>
    <message>
        <source>Escena nueva después de la escena %1</source>
        <translation>New scene after scene %1</translation>
    </message>
    <message>
        <source>Escena nueva al final del guion</source>
        <translation>New scene at the end of the script</translation>
    </message>
    <message>
        <source>Reescribir la escena %1</source>
        <translation>Rewrite scene %1</translation>
    </message>
    <message>
        <source>Cambiarle el título al guion</source>
        <translation>Change the script&apos;s title</translation>
    </message>
    <message>
        <source>Dejar notas en escenas</source>
        <translation>Leave notes on scenes</translation>
    </message>
    <message>
        <source>Escenas nuevas después de la escena %1</source>
        <translation>New scenes after scene %1</translation>
    </message>
    <message>
        <source>Escenas nuevas al final del guion</source>
        <translation>New scenes at the end of the script</translation>
    </message>
    <message>
        <source>Agregar personajes al Reparto</source>
        <translation>Add characters to the Cast</translation>
    </message>
    <message>
        <source>Ajustar los diálogos de %1</source>
        <translation>Adjust %1&apos;s dialogue</translation>
    </message>
    <message>
        <source>Crear un Brivane con lo hablado</source>
        <translation>Create a Brivane from this conversation</translation>
    </message>
    <message>
        <source>Actualizar la logline y la sinopsis del proyecto</source>
        <translation>Update the project&apos;s logline and synopsis</translation>
    </message>
    <message>
        <source>Crear el proyecto en Quorix</source>
        <translation>Create the project in Quorix</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>También define la duración del guion: %1 min.</source>
        <translation>It also sets the script&apos;s length: %1 min.</translation>
    </message>
    <message>
        <source>Reemplaza el texto de la escena (el encabezado, su desglose y sus notas se quedan).</source>
        <translation>Replaces the scene&apos;s text (its heading, breakdown and notes stay).</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Aplicar</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Puedes deshacerlo con Ctrl+Z.</source>
        <translation>You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Pasar a «%1».</source>
        <translation>Switch to “%1”.</translation>
    </message>
    <message>
        <source>Esc. %1:</source>
        <translation>Sc. %1:</translation>
    </message>
    <message>
        <source>Escena %1</source>
        <translation>Scene %1</translation>
    </message>
    <message>
        <source>Se crea un Brivane nuevo, vinculado a este guion, y se abre su Tramavista en el navegador. Tu guion no cambia.</source>
        <translation>A new Brivane is created, linked to this script, and its Tramavista opens in the browser. Your script does not change.</translation>
    </message>
    <message>
        <source>Logline:</source>
        <translation>Logline:</translation>
    </message>
    <message>
        <source>Sinopsis:</source>
        <translation>Synopsis:</translation>
    </message>
    <message>
        <source>Este guion ya está en el proyecto «%1»: se reemplazan su logline y su sinopsis, y se abre en el navegador.</source>
        <translation>This script is already in the project “%1”: its logline and synopsis are replaced, and it opens in the browser.</translation>
    </message>
    <message>
        <source>Se crea un proyecto en Quorix con este guion (y lo que tenga ligado, como su Brivane), con el formato y el género de la ficha, y se abre en el navegador.</source>
        <translation>A project is created in Quorix with this script (and whatever is linked to it, such as its Brivane), with the format and genre of the project sheet, and it opens in the browser.</translation>
    </message>
    <message>
        <source>(%1 apariciones en el guion, y su entrada del desglose)</source>
        <translation>(%1 appearances in the script, and the character’s breakdown entry)</translation>
    </message>
</context>
<context>
    <name>Actualizaciones</name>
    <message>
        <source>La lista de versiones del servidor no se pudo leer.</source>
        <translation>The server&apos;s list of versions could not be read.</translation>
    </message>
    <message>
        <source>Hay una versión nueva de Tavorline Dravelin: %1.</source>
        <translation>A new version of Tavorline Dravelin is available: %1.</translation>
    </message>
    <message>
        <source>Tienes la versión más reciente de Tavorline Dravelin.</source>
        <translation>You have the latest version of Tavorline Dravelin.</translation>
    </message>
    <message>
        <source>No se pudo buscar actualizaciones: %1</source>
        <translation>Could not check for updates: %1</translation>
    </message>
    <message>
        <source>Actualizaciones</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>La descarga se abre en tu navegador; la app no instala nada.</source>
        <translation>The download opens in your browser; the app installs nothing itself.</translation>
    </message>
    <message>
        <source>Descargar</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Ahora no</source>
        <translation>Not now</translation>
    </message>
</context>
<context>
    <name>AgendaRodaje</name>
    <message>
        <source>dobles de acción</source>
        <translation>stunt doubles</translation>
    </message>
    <message>
        <source>vehículos</source>
        <translation>vehicles</translation>
    </message>
    <message>
        <source>efectos especiales</source>
        <translation>special effects</translation>
    </message>
    <message>
        <source>animales</source>
        <translation>animals</translation>
    </message>
    <message>
        <source>muchos extras</source>
        <translation>many extras</translation>
    </message>
    <message>
        <source>mucho reparto</source>
        <translation>large cast</translation>
    </message>
    <message>
        <source>exterior de noche</source>
        <translation>night exterior</translation>
    </message>
</context>
<context>
    <name>AjustesGenerales</name>
    <message>
        <source>Ajustes</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Apariencia</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Cambia los menús de la app y el idioma de tu cuenta de Tavorline.</source>
        <translation>Changes the app&apos;s menus and the language of your Tavorline account.</translation>
    </message>
    <message>
        <source>Reinicia la app para ver los menús en el nuevo idioma.</source>
        <translation>Restart the app to see the menus in the new language.</translation>
    </message>
    <message>
        <source>Reiniciar ahora</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>Cerrar sesión</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Iniciar sesión en Tavorline</source>
        <translation>Sign in to Tavorline</translation>
    </message>
</context>
<context>
    <name>AjustesGuardado</name>
    <message>
        <source>Guiones nuevos</source>
        <translation>New scripts</translation>
    </message>
    <message>
        <source>En Tavorline</source>
        <translation>On Tavorline</translation>
    </message>
    <message>
        <source>Cambiar…</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>Para abrirlos y escribir sin conexión; lo escrito se envía al volver la red. También puedes elegirlos uno por uno con «Disponible sin conexión».</source>
        <translation>To open them and write offline; what you write is sent when the network returns. You can also choose them one by one with “Available offline”.</translation>
    </message>
    <message>
        <source>Se guardan en tu cuenta de Tavorline y se sincronizan con la web.</source>
        <translation>They are saved in your Tavorline account and synced with the web.</translation>
    </message>
    <message>
        <source>En este equipo</source>
        <translation>On This Computer</translation>
    </message>
    <message>
        <source>Guardar mis guiones de Tavorline en este equipo</source>
        <translation>Save my Tavorline scripts on this computer</translation>
    </message>
    <message>
        <source>Se guardan como archivos .guion en una carpeta de tu equipo, sin cuenta ni conexión. Sin colaboración, Nexvia, revisiones ni los PDF del servidor.</source>
        <translation>They are saved as .guion files in a folder on your computer, with no account or connection. No collaboration, Nexvia, revisions or server PDFs.</translation>
    </message>
    <message>
        <source>Mientras no inicies sesión, los guiones nuevos se crean en este equipo.</source>
        <translation>Until you sign in, new scripts are created on this computer.</translation>
    </message>
</context>
<context>
    <name>AnalisisFallidoCV</name>
    <message>
        <source>Volver a pedirlo</source>
        <translation>Ask again</translation>
    </message>
</context>
<context>
    <name>AnalizandoCV</name>
    <message>
        <source>Alguien</source>
        <translation>Someone</translation>
    </message>
    <message>
        <source>Leyendo las escenas (%1 de %2)…</source>
        <translation>Reading the scenes (%1 of %2)…</translation>
    </message>
    <message>
        <source>Leyendo las escenas…</source>
        <translation>Reading the scenes…</translation>
    </message>
    <message>
        <source>Analizando el guion…</source>
        <translation>Analyzing the script…</translation>
    </message>
</context>
<context>
    <name>AparicionesElemento</name>
    <message>
        <source>Ver sus escenas</source>
        <translation>View Its Scenes</translation>
    </message>
</context>
<context>
    <name>Apariencia</name>
    <message>
        <source>Sistema</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Claro</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Oscuro</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>ArchivoCV</name>
    <message>
        <source>CONVERSACIONES</source>
        <translation>CONVERSATIONS</translation>
    </message>
    <message>
        <source>Cargando…</source>
        <translation>Loading…</translation>
    </message>
</context>
<context>
    <name>ArchivoCalendario</name>
    <message>
        <source>Archivo</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>No hay nada en el archivo.</source>
        <translation>There is nothing in the archive.</translation>
    </message>
    <message>
        <source>Regresar a Por asignar</source>
        <translation>Back to Unscheduled</translation>
    </message>
</context>
<context>
    <name>ArchivoGuion</name>
    <message>
        <source>¿Importar un archivo?</source>
        <translation>Import a file?</translation>
    </message>
    <message>
        <source>Reemplaza TODO el contenido actual del guion — se perderá si no lo exportaste antes.</source>
        <translation>Replaces ALL the current content of the script — it will be lost if you did not export it first.</translation>
    </message>
    <message>
        <source>Importar</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Importar un PDF</source>
        <translation>Import a PDF</translation>
    </message>
    <message>
        <source>Por favor ten en mente que al importar un archivo .PDF pueden existir errores en el formato. Considera en su lugar importar un .guion, .fdx o .fountain para obtener mejores resultados.</source>
        <translation>Please keep in mind that importing a .PDF file may bring formatting errors. Consider importing a .guion, .fdx or .fountain file instead for better results.</translation>
    </message>
    <message>
        <source>Continuar</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>¿Mandar este guion a la papelera?</source>
        <translation>Move this script to the trash?</translation>
    </message>
    <message>
        <source>Podrás recuperarlo desde la papelera durante 30 días.</source>
        <translation>You can restore it from the trash for 30 days.</translation>
    </message>
    <message>
        <source>Mandar a la papelera</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Podrás recuperarlo desde ahí durante 30 días.</source>
        <translation>You can restore it from there for 30 days.</translation>
    </message>
    <message>
        <source>Nombre del guion</source>
        <translation>Script name</translation>
    </message>
</context>
<context>
    <name>AvisoConsentimiento</name>
    <message>
        <source>Anthropic no usa este texto para entrenar sus modelos. No se envía el título, tu nombre ni tus notas.</source>
        <translation>Anthropic does not use this text to train its models. The title, your name and your notes are not sent.</translation>
    </message>
    <message>
        <source>Acepto que el texto de este guion se envíe a Anthropic para procesarlo.</source>
        <translation>I agree that the text of this script is sent to Anthropic for processing.</translation>
    </message>
</context>
<context>
    <name>AvisoEnfoque</name>
    <message>
        <source>Modo enfoque</source>
        <translation>Focus Mode</translation>
    </message>
    <message>
        <source>Pantalla completa y sin menús: sólo tu guion. Lleva el cursor a la parte de arriba para ver los menús, y presiona Esc para salir.</source>
        <translation>Full screen with no menus: just your script. Move the pointer to the top to see the menus, and press Esc to leave.</translation>
    </message>
    <message>
        <source>Las siguientes veces podrás cambiar esto en Documento › Configuración › Modo enfoque.</source>
        <translation>Next time you can change this in Document › Settings › Focus Mode.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Entrar al modo enfoque</source>
        <translation>Enter Focus Mode</translation>
    </message>
</context>
<context>
    <name>AvisoListoIa</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Nexvia ha terminado de revisar el desglose. Nada cambia en el proyecto hasta que apliques las correcciones y aceptes lo que falta. Por favor revisa los resultados.</source>
        <translation>Nexvia has finished reviewing the breakdown. Nothing changes in the project until you apply the corrections and accept what is missing. Please review the results.</translation>
    </message>
    <message>
        <source>Revisar sugerencias</source>
        <translation>Review Suggestions</translation>
    </message>
    <message>
        <source>Nexvia ha terminado de intuir los script days. Aún no se guardan en el proyecto. Por favor revísalos y aplícalos.</source>
        <translation>Nexvia has finished inferring the script days. They are not saved in the project yet. Please review and apply them.</translation>
    </message>
    <message>
        <source>Revisar script days</source>
        <translation>Review Script Days</translation>
    </message>
    <message>
        <source>Nexvia ha terminado de sugerir los elementos del breakdown. Estos elementos aún no se guardan en el proyecto. Por favor revisa y acepta o rechaza las sugerencias.</source>
        <translation>Nexvia has finished suggesting the breakdown elements. These elements are not saved in the project yet. Please review and accept or reject the suggestions.</translation>
    </message>
</context>
<context>
    <name>AvisoRevision</name>
    <message>
        <source>Versión actual</source>
        <translation>Current version</translation>
    </message>
    <message>
        <source>Restaurar esta revisión</source>
        <translation>Restore this revision</translation>
    </message>
    <message>
        <source>Abrir la vigente</source>
        <translation>Open the current one</translation>
    </message>
    <message>
        <source>Viendo una revisión anterior</source>
        <translation>Viewing an earlier revision</translation>
    </message>
    <message>
        <source>Esta es una revisión anterior: es de sólo lectura.</source>
        <translation>This is an earlier revision: it is read-only.</translation>
    </message>
</context>
<context>
    <name>AvisoTraduccion</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Traduciendo con Nexvia · %1/%2</source>
        <translation>Translating with Nexvia · %1/%2</translation>
    </message>
    <message>
        <source>Traduciendo al %1: %2 de %3 partes. Puedes seguir trabajando; al terminar se crea una copia traducida.</source>
        <translation>Translating into %1: %2 of %3 parts. You can keep working; a translated copy is created when it finishes.</translation>
    </message>
    <message>
        <source>Detener la traducción</source>
        <translation>Stop the Translation</translation>
    </message>
    <message>
        <source>Nexvia terminó la traducción: «%1».</source>
        <translation>Nexvia finished the translation: “%1”.</translation>
    </message>
    <message>
        <source>Abrir traducción</source>
        <translation>Open Translation</translation>
    </message>
    <message>
        <source>No se pudo traducir el guion.</source>
        <translation>The script could not be translated.</translation>
    </message>
</context>
<context>
    <name>Avisos</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BannerVista</name>
    <message>
        <source>Nuevo banner</source>
        <translation>New Banner</translation>
    </message>
    <message>
        <source>Editar banner</source>
        <translation>Edit Banner</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Tiempo estimado</source>
        <translation>Estimated time</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>MM</translation>
    </message>
    <message>
        <source>Color del strip</source>
        <translation>Strip color</translation>
    </message>
    <message>
        <source>Color del texto</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>Automático</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>No se pueden agendar escenas ni banners en un día libre o de viaje.</source>
        <translation>Scenes and banners cannot be scheduled on a day off or a travel day.</translation>
    </message>
</context>
<context>
    <name>BarraComandos</name>
    <message>
        <source>&amp;Archivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Nuevo guion</source>
        <translation>New Script</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Archivo .%1</source>
        <translation>.%1 File</translation>
    </message>
    <message>
        <source>Guiones</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Iniciar sesión…</source>
        <translation>Sign In…</translation>
    </message>
    <message>
        <source>Cerrar sesión…</source>
        <translation>Sign Out…</translation>
    </message>
    <message>
        <source>Ajustes…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Salir</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Edición</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Deshacer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rehacer</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>A&amp;yuda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Reportar un problema…</source>
        <translation>Report a Problem…</translation>
    </message>
    <message>
        <source>Buscar actualizaciones…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Acerca de Tavorline Dravelin</source>
        <translation>About Tavorline Dravelin</translation>
    </message>
    <message>
        <source>Versión %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Recargar</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Tamaño real</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>Acercar</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Alejar</source>
        <translation>Zoom Out</translation>
    </message>
</context>
<context>
    <name>BarraDuracion</name>
    <message>
        <source>Hoy: </source>
        <translation>Today: </translation>
    </message>
    <message>
        <source> palabra · </source>
        <translation> word · </translation>
    </message>
    <message>
        <source> palabras · </source>
        <translation> words · </translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Duración aproximada (minutos):</source>
        <translation>Approximate length (minutes):</translation>
    </message>
    <message>
        <source>%1 min estimados</source>
        <translation>%1 min estimated</translation>
    </message>
    <message>
        <source>%1 min objetivo</source>
        <translation>%1 min target</translation>
    </message>
    <message>
        <source>Definir duración</source>
        <translation>Set Length</translation>
    </message>
</context>
<context>
    <name>BarraFormato</name>
    <message>
        <source>Amarillo</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Verde</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Azul</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Naranja</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Rosa</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Morado</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Celeste</source>
        <translation>Light blue</translation>
    </message>
    <message>
        <source>Gris</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Fuente…</source>
        <translation>Font…</translation>
    </message>
    <message>
        <source>Fuente</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Tamaño…</source>
        <translation>Size…</translation>
    </message>
    <message>
        <source>Tamaño de letra</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>N</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Negrita</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>K</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Cursiva</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>S</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Subrayado</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Limpiar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Limpiar formato</source>
        <translation>Clear Formatting</translation>
    </message>
</context>
<context>
    <name>BarraHerramientas</name>
    <message>
        <source>Reducir zoom</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Ampliar zoom</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
</context>
<context>
    <name>BarraInicio</name>
    <message>
        <source>Tavorline</source>
        <translation>Tavorline</translation>
    </message>
    <message>
        <source>Sólo en este equipo</source>
        <translation>Only on this computer</translation>
    </message>
</context>
<context>
    <name>BarraNegra</name>
    <message>
        <source>Abrir la nueva</source>
        <translation>Open the New One</translation>
    </message>
    <message>
        <source>Editando</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Sugiriendo</source>
        <translation>Suggesting</translation>
    </message>
    <message>
        <source>Sólo lectura</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>Sin conexión</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Sin enviar</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>Guardado</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Ya no tienes acceso para editar este guion.</source>
        <translation>You no longer have access to edit this script.</translation>
    </message>
    <message>
        <source> creó una revisión nueva de este guion.</source>
        <translation> created a new revision of this script.</translation>
    </message>
    <message>
        <source>Hay una revisión nueva de este guion.</source>
        <translation>There is a new revision of this script.</translation>
    </message>
    <message>
        <source>Mostrar barras</source>
        <translation>Show Bars</translation>
    </message>
    <message>
        <source>Ocultar barras</source>
        <translation>Hide Bars</translation>
    </message>
</context>
<context>
    <name>BarraPropuestaAgenda</name>
    <message numerus="yes">
        <source>%1 strips en %n días (del %2 al %3)</source>
        <translation>
            <numerusform>%1 strips over %n day (%2 to %3)</numerusform>
            <numerusform>%1 strips over %n days (%2 to %3)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 páginas por día</source>
        <translation>%1 pages per day</translation>
    </message>
    <message>
        <source>%1 cambios de locación en un día</source>
        <translation>%1 location moves within a day</translation>
    </message>
    <message>
        <source>%1 jornadas largas</source>
        <translation>%1 long days</translation>
    </message>
    <message>
        <source>%1 noches seguidas de día</source>
        <translation>%1 night shoots followed by a day shoot</translation>
    </message>
    <message>
        <source>%1 strips sin lugar</source>
        <translation>%1 strips without a place</translation>
    </message>
    <message>
        <source>%1 escenas con tiempo estimado (%2 por Nexvia).</source>
        <translation>%1 scenes with estimated time (%2 by Nexvia).</translation>
    </message>
    <message>
        <source>%1 banners nuevos (comidas y «Día N»).</source>
        <translation>%1 new banners (meals and “Day N”).</translation>
    </message>
    <message>
        <source>%1 resúmenes nuevos.</source>
        <translation>%1 new summaries.</translation>
    </message>
    <message>
        <source>no cabe en ningún día</source>
        <translation>does not fit on any day</translation>
    </message>
    <message>
        <source>su reparto o su locación no están disponibles en los días de rodaje considerados</source>
        <translation>its cast or its location is not available on the shooting days considered</translation>
    </message>
    <message>
        <source>Se queda en el día donde estaba.</source>
        <translation>It stays on the day where it was.</translation>
    </message>
    <message>
        <source>Se queda en Por asignar.</source>
        <translation>It stays in Unscheduled.</translation>
    </message>
    <message>
        <source>Escena %1: %2.</source>
        <translation>Scene %1: %2.</translation>
    </message>
    <message>
        <source>Más días en espera</source>
        <translation>Most days on hold</translation>
    </message>
    <message>
        <source>Sin nombre</source>
        <translation>Unnamed</translation>
    </message>
    <message numerus="yes">
        <source>%1: filma %n días y espera %2 entre medio.</source>
        <translation>
            <numerusform>%1: works %n day and waits %2 in between.</numerusform>
            <numerusform>%1: works %n days and waits %2 in between.</numerusform>
        </translation>
    </message>
    <message>
        <source>Se respetó la disponibilidad del reparto y de las locaciones, los días libres y lo fijado.</source>
        <translation>Cast and location availability, days off and locked items were respected.</translation>
    </message>
    <message>
        <source>Propuesta de Nexvia:</source>
        <translation>Nexvia proposal:</translation>
    </message>
    <message>
        <source>Detalles</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Otra propuesta</source>
        <translation>Another Proposal</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Aplicar</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>no dio tiempo a buscarle un día, aunque alguno tiene sitio para ella</source>
        <translation>there was no time to find it a day, though some day has room for it</translation>
    </message>
</context>
<context>
    <name>Biblioteca</name>
    <message>
        <source>Imágenes</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>No se pudo leer esa imagen.</source>
        <translation>Could not read that image.</translation>
    </message>
    <message>
        <source>¿Mover «%1» a la papelera?</source>
        <translation>Move “%1” to the trash?</translation>
    </message>
    <message>
        <source>¿Mover %1 guiones a la papelera?</source>
        <translation>Move %1 scripts to the trash?</translation>
    </message>
    <message>
        <source>Puedes recuperarlos desde la Papelera durante 30 días.</source>
        <translation>You can restore them from the Trash for 30 days.</translation>
    </message>
    <message>
        <source>Mover a la papelera</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>No se pudo mover «%1» a la papelera: %2</source>
        <translation>Could not move “%1” to the trash: %2</translation>
    </message>
    <message>
        <source>La papelera de Tavorline todavía no está disponible en la app. Mientras, está en la web.</source>
        <translation>The Tavorline trash is not available in the app yet. Meanwhile, it is on the web.</translation>
    </message>
</context>
<context>
    <name>BibliotecaEstructuras</name>
    <message>
        <source>Esta estructura no se puede eliminar: no tiene identificador.</source>
        <translation>This structure cannot be deleted: it has no identifier.</translation>
    </message>
</context>
<context>
    <name>Bienvenida</name>
    <message>
        <source>Buenos días</source>
        <translation>Good morning</translation>
    </message>
    <message>
        <source>Buenas tardes</source>
        <translation>Good afternoon</translation>
    </message>
    <message>
        <source>Buenas noches</source>
        <translation>Good evening</translation>
    </message>
    <message>
        <source>1 palabra hoy</source>
        <translation>1 word today</translation>
    </message>
    <message>
        <source>%1 palabras hoy</source>
        <translation>%1 words today</translation>
    </message>
</context>
<context>
    <name>BienvenidaApp</name>
    <message>
        <source>Tus guiones, en todas partes</source>
        <translation>Your scripts, everywhere</translation>
    </message>
    <message>
        <source>Los de Tavorline aquí, en la web y en tus otros equipos.</source>
        <translation>Your Tavorline scripts here, on the web and on your other computers.</translation>
    </message>
    <message>
        <source>Escribe en equipo, en vivo</source>
        <translation>Write as a team, live</translation>
    </message>
    <message>
        <source>Comparte, comenta y ve los cambios de los demás al momento.</source>
        <translation>Share, comment and see everyone else&apos;s changes as they happen.</translation>
    </message>
    <message>
        <source>Nexvia y Corvalis</source>
        <translation>Nexvia and Corvalis</translation>
    </message>
    <message>
        <source>Desglose, revisión y una segunda opinión sobre tu guion.</source>
        <translation>Breakdown, revision and a second opinion on your script.</translation>
    </message>
    <message>
        <source>También sin conexión</source>
        <translation>Offline too</translation>
    </message>
    <message>
        <source>Sigue escribiendo; lo que cambies se sube solo al volver.</source>
        <translation>Keep writing; what you change uploads on its own when you are back online.</translation>
    </message>
    <message>
        <source>Bienvenido a Tavorline Dravelin</source>
        <translation>Welcome to Tavorline Dravelin</translation>
    </message>
    <message>
        <source>Escribe tu guion con formato de industria. Con tu cuenta de Tavorline, además:</source>
        <translation>Write your script in industry format. With your Tavorline account, you also get:</translation>
    </message>
    <message>
        <source>Iniciar sesión</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Continuar sin cuenta</source>
        <translation>Continue Without an Account</translation>
    </message>
    <message>
        <source>Termina en la ventana de inicio de sesión y toca **Conectar**.</source>
        <translation>Finish in the sign-in window and click **Connect**.</translation>
    </message>
    <message>
        <source>Funciona con tu correo y contraseña o con Google. Puedes iniciar sesión después.</source>
        <translation>Works with your email and password or with Google. You can sign in later.</translation>
    </message>
    <message>
        <source>Copiar la dirección de inicio de sesión</source>
        <translation>Copy the sign-in address</translation>
    </message>
    <message>
        <source>Dirección copiada: pégala en tu navegador</source>
        <translation>Address copied: paste it into your browser</translation>
    </message>
</context>
<context>
    <name>BloqueBienvenida</name>
    <message>
        <source>Recientes</source>
        <translation>Recent</translation>
    </message>
</context>
<context>
    <name>BotonVaciar</name>
    <message>
        <source>Vaciar papelera</source>
        <translation>Empty Trash</translation>
    </message>
    <message>
        <source>Borra todo lo que hay en la papelera</source>
        <translation>Deletes everything in the trash</translation>
    </message>
</context>
<context>
    <name>BuscarCV</name>
    <message>
        <source>Buscar en la conversación…</source>
        <translation>Search the conversation…</translation>
    </message>
    <message>
        <source>Anterior</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Siguiente</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Cerrar búsqueda</source>
        <translation>Close search</translation>
    </message>
    <message>
        <source>Nada</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>CalendarioRodaje</name>
    <message>
        <source>La escena %1 es en otra locación.</source>
        <translation>Scene %1 is at another location.</translation>
    </message>
    <message>
        <source>La escena %1 es en otra locación (%2).</source>
        <translation>Scene %1 is at another location (%2).</translation>
    </message>
    <message>
        <source>La escena %1 es de %2 y las demás de %3.</source>
        <translation>Scene %1 is %2 and the others are %3.</translation>
    </message>
    <message>
        <source>Sólo se agrupan fragmentos de la misma situación.</source>
        <translation>Only fragments of the same situation can be grouped.</translation>
    </message>
    <message>
        <source>Grupo de escenas</source>
        <translation>Scene Group</translation>
    </message>
    <message>
        <source>Los strips duplicados no se pueden agrupar.</source>
        <translation>Duplicated strips cannot be grouped.</translation>
    </message>
    <message>
        <source>Esos strips ya están en grupos distintos: separa uno antes de juntarlos.</source>
        <translation>Those strips are already in different groups: split one before joining them.</translation>
    </message>
</context>
<context>
    <name>CambioFichaCV</name>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar en la ficha</source>
        <translation>Save in the project sheet</translation>
    </message>
    <message>
        <source>Para la ficha · %1</source>
        <translation>For the project sheet · %1</translation>
    </message>
</context>
<context>
    <name>CambiosCV</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Revisar las que cambiaron</source>
        <translation>Review the changed ones</translation>
    </message>
    <message>
        <source>Analizar todo de nuevo</source>
        <translation>Analyze everything again</translation>
    </message>
    <message>
        <source>%1 escenas cambiaron o son nuevas</source>
        <translation>%1 scenes changed or are new</translation>
    </message>
    <message>
        <source>%1 se borraron</source>
        <translation>%1 were deleted</translation>
    </message>
    <message>
        <source>desde el último análisis.</source>
        <translation>since the last analysis.</translation>
    </message>
</context>
<context>
    <name>CampoConSugerencias</name>
    <message>
        <source>Elegir uno ya guardado</source>
        <translation>Choose a Saved One</translation>
    </message>
</context>
<context>
    <name>CampoHora</name>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Borrar la hora</source>
        <translation>Clear the time</translation>
    </message>
    <message>
        <source>Poner hora</source>
        <translation>Set a time</translation>
    </message>
</context>
<context>
    <name>CampoNombre</name>
    <message>
        <source>Nombre del guion</source>
        <translation>Script name</translation>
    </message>
</context>
<context>
    <name>CeldaDia</name>
    <message>
        <source>Jornada: %1 de trabajo</source>
        <translation>Work day: %1</translation>
    </message>
    <message>
        <source>Día %1</source>
        <translation>Day %1</translation>
    </message>
    <message>
        <source>Insertar banner</source>
        <translation>Insert Banner</translation>
    </message>
</context>
<context>
    <name>CierreSesion</name>
    <message>
        <source>Tienes 1 guion en este equipo</source>
        <translation>You have 1 script on this computer</translation>
    </message>
    <message>
        <source>Tienes %1 guiones en este equipo</source>
        <translation>You have %1 scripts on this computer</translation>
    </message>
    <message>
        <source>Puedes subirlos a tu cuenta de Tavorline y borrarlos de este equipo, o dejarlos guardados aquí, donde se pueden abrir sin sesión.</source>
        <translation>You can upload them to your Tavorline account and delete them from this computer, or keep them saved here, where they open without signing in.</translation>
    </message>
    <message>
        <source>Subirlos y borrarlos de este equipo</source>
        <translation>Upload Them and Delete Them from This Computer</translation>
    </message>
    <message>
        <source>Dejarlos en este equipo</source>
        <translation>Keep Them on This Computer</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>No se subieron todos</source>
        <translation>Not all of them were uploaded</translation>
    </message>
    <message>
        <source>1 guion no se pudo subir y se quedó en este equipo.</source>
        <translation>1 script could not be uploaded and stayed on this computer.</translation>
    </message>
    <message>
        <source>%1 guiones no se pudieron subir y se quedaron en este equipo.</source>
        <translation>%1 scripts could not be uploaded and stayed on this computer.</translation>
    </message>
    <message>
        <source>Hay cambios sin enviar a Tavorline</source>
        <translation>There are changes not yet sent to Tavorline</translation>
    </message>
    <message>
        <source>Si cierras sesión ahora, los cambios que hiciste sin conexión se borran de este equipo. Conéctate a internet y espera a que se sincronicen para no perderlos.</source>
        <translation>If you sign out now, the changes you made offline are deleted from this computer. Connect to the internet and wait for them to sync so you don&apos;t lose them.</translation>
    </message>
    <message>
        <source>Cerrar sesión y borrarlos</source>
        <translation>Sign Out and Delete Them</translation>
    </message>
</context>
<context>
    <name>ClienteAPI</name>
    <message>
        <source>Hay una versión nueva de Tavorline Dravelin. Actualízala para seguir.</source>
        <translation>There is a new version of Tavorline Dravelin. Update it to continue.</translation>
    </message>
    <message>
        <source>continuar</source>
        <translation>continue</translation>
    </message>
    <message>
        <source>cambiando de protocolo</source>
        <translation>switching protocols</translation>
    </message>
    <message>
        <source>sin errores</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>creado</source>
        <translation>created</translation>
    </message>
    <message>
        <source>aceptado</source>
        <translation>accepted</translation>
    </message>
    <message>
        <source>información no autorizada</source>
        <translation>non-authoritative information</translation>
    </message>
    <message>
        <source>sin contenido</source>
        <translation>no content</translation>
    </message>
    <message>
        <source>restablecer contenido</source>
        <translation>reset content</translation>
    </message>
    <message>
        <source>contenido parcial</source>
        <translation>partial content</translation>
    </message>
    <message>
        <source>varias opciones</source>
        <translation>multiple choices</translation>
    </message>
    <message>
        <source>trasladado permanentemente</source>
        <translation>moved permanently</translation>
    </message>
    <message>
        <source>encontrado</source>
        <translation>found</translation>
    </message>
    <message>
        <source>ver otro</source>
        <translation>see other</translation>
    </message>
    <message>
        <source>sin modificar</source>
        <translation>not modified</translation>
    </message>
    <message>
        <source>usar proxy</source>
        <translation>use proxy</translation>
    </message>
    <message>
        <source>redirigido temporalmente</source>
        <translation>temporary redirect</translation>
    </message>
    <message>
        <source>redirigido permanentemente</source>
        <translation>permanent redirect</translation>
    </message>
    <message>
        <source>solicitud incorrecta</source>
        <translation>bad request</translation>
    </message>
    <message>
        <source>no autorizado</source>
        <translation>unauthorized</translation>
    </message>
    <message>
        <source>pago requerido</source>
        <translation>payment required</translation>
    </message>
    <message>
        <source>prohibido</source>
        <translation>forbidden</translation>
    </message>
    <message>
        <source>no encontrado</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>método no permitido</source>
        <translation>method not allowed</translation>
    </message>
    <message>
        <source>no aceptable</source>
        <translation>not acceptable</translation>
    </message>
    <message>
        <source>se requiere autenticación del proxy</source>
        <translation>proxy authentication required</translation>
    </message>
    <message>
        <source>tiempo de espera de la solicitud agotado</source>
        <translation>request timeout</translation>
    </message>
    <message>
        <source>conflicto</source>
        <translation>conflict</translation>
    </message>
    <message>
        <source>ya no está disponible</source>
        <translation>gone</translation>
    </message>
    <message>
        <source>longitud requerida</source>
        <translation>length required</translation>
    </message>
    <message>
        <source>error de condición previa</source>
        <translation>precondition failed</translation>
    </message>
    <message>
        <source>entidad de solicitud demasiado grande</source>
        <translation>request entity too large</translation>
    </message>
    <message>
        <source>URL solicitada demasiado larga</source>
        <translation>request URI too long</translation>
    </message>
    <message>
        <source>tipo de medio no admitido</source>
        <translation>unsupported media type</translation>
    </message>
    <message>
        <source>intervalo solicitado no satisfactorio</source>
        <translation>requested range not satisfiable</translation>
    </message>
    <message>
        <source>error de expectativa</source>
        <translation>expectation failed</translation>
    </message>
    <message>
        <source>entidad no procesable</source>
        <translation>unprocessable entity</translation>
    </message>
    <message>
        <source>se requiere actualización</source>
        <translation>upgrade required</translation>
    </message>
    <message>
        <source>se requiere condición previa</source>
        <translation>precondition required</translation>
    </message>
    <message>
        <source>demasiadas solicitudes</source>
        <translation>too many requests</translation>
    </message>
    <message>
        <source>campos de cabecera demasiado grandes</source>
        <translation>request header fields too large</translation>
    </message>
    <message>
        <source>error interno del servidor</source>
        <translation>internal server error</translation>
    </message>
    <message>
        <source>no implementado</source>
        <translation>not implemented</translation>
    </message>
    <message>
        <source>puerta de enlace incorrecta</source>
        <translation>bad gateway</translation>
    </message>
    <message>
        <source>servicio no disponible</source>
        <translation>service unavailable</translation>
    </message>
    <message>
        <source>tiempo de espera de la puerta de enlace agotado</source>
        <translation>gateway timeout</translation>
    </message>
    <message>
        <source>versión HTTP no admitida</source>
        <translation>HTTP version not supported</translation>
    </message>
    <message>
        <source>se requiere autenticación de red</source>
        <translation>network authentication required</translation>
    </message>
    <message>
        <source>error del servidor</source>
        <translation>server error</translation>
    </message>
    <message>
        <source>informativo</source>
        <translation>informational</translation>
    </message>
    <message>
        <source>correcto</source>
        <translation>success</translation>
    </message>
    <message>
        <source>redirigido</source>
        <translation>redirection</translation>
    </message>
    <message>
        <source>error del cliente</source>
        <translation>client error</translation>
    </message>
    <message>
        <source>Nexvia no pudo responder.</source>
        <translation>Nexvia could not respond.</translation>
    </message>
</context>
<context>
    <name>ClimaJornada</name>
    <message>
        <source>Sin pronóstico (fecha fuera de rango)</source>
        <translation>No forecast (date out of range)</translation>
    </message>
</context>
<context>
    <name>ClimaLocacion</name>
    <message>
        <source>Sin coordenadas todavía — busca una dirección en la pestaña &quot;Info&quot; para ver el pronóstico del clima de cada jornada.</source>
        <translation>No coordinates yet — look up an address in the &quot;Info&quot; tab to see the weather forecast for each shooting day.</translation>
    </message>
</context>
<context>
    <name>Comandos</name>
    <message>
        <source>Archivo .%1 (%2)</source>
        <translation>.%1 file (%2)</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Importar un PDF</source>
        <translation>Import a PDF</translation>
    </message>
    <message>
        <source>Por favor ten en mente que al importar un archivo .PDF pueden existir errores en el formato. Considera en su lugar importar un .guion, .fdx o .fountain para obtener mejores resultados.</source>
        <translation>Please keep in mind that importing a .PDF file may bring formatting errors. Consider importing a .guion, .fdx or .fountain file instead for better results.</translation>
    </message>
    <message>
        <source>Continuar</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf.</source>
        <translation>Tavorline Dravelin opens .guion, .fdx, .fountain and .pdf files.</translation>
    </message>
    <message>
        <source>No se encontró «%1».</source>
        <translation>“%1” was not found.</translation>
    </message>
    <message>
        <source>No has iniciado sesión, así que el guion se guarda en este equipo.</source>
        <translation>You&apos;re not signed in, so the script is saved on this computer.</translation>
    </message>
    <message>
        <source>Cuando inicies sesión podrás subirlo a Tavorline desde Guiones.</source>
        <translation>Once you sign in, you can upload it to Tavorline from Scripts.</translation>
    </message>
    <message>
        <source>No se pudo leer «%1»: %2</source>
        <translation>Couldn&apos;t read “%1”: %2</translation>
    </message>
    <message>
        <source>No se pudo importar «%1»: %2</source>
        <translation>Couldn&apos;t import “%1”: %2</translation>
    </message>
    <message>
        <source>No se pudo abrir «%1»: %2</source>
        <translation>Could not open “%1”: %2</translation>
    </message>
</context>
<context>
    <name>ConfigPersonajes</name>
    <message>
        <source>Lo que quiere</source>
        <translation>What they want</translation>
    </message>
    <message>
        <source>Lo que necesita</source>
        <translation>What they need</translation>
    </message>
    <message>
        <source>Su herida</source>
        <translation>Their wound</translation>
    </message>
    <message>
        <source>Su defecto</source>
        <translation>Their flaw</translation>
    </message>
    <message>
        <source>Cómo habla</source>
        <translation>How they speak</translation>
    </message>
    <message>
        <source>Biografía</source>
        <translation>Biography</translation>
    </message>
</context>
<context>
    <name>ConfiguracionCalendario</name>
    <message>
        <source>Inicio de preproducción</source>
        <translation>Pre-production start</translation>
    </message>
    <message>
        <source>Inicio de rodaje</source>
        <translation>Shooting start</translation>
    </message>
    <message>
        <source>Fin de rodaje (opcional)</source>
        <translation>Shooting end (optional)</translation>
    </message>
    <message>
        <source>Fin de posproducción</source>
        <translation>Post-production end</translation>
    </message>
    <message>
        <source>Ninguno</source>
        <translation>None</translation>
    </message>
    <message>
        <source>🎉 Feriado</source>
        <translation>🎉 Holiday</translation>
    </message>
    <message>
        <source>✈️ Viaje</source>
        <translation>✈️ Travel</translation>
    </message>
    <message>
        <source>🚫 Día libre</source>
        <translation>🚫 Day off</translation>
    </message>
    <message>
        <source>Sin comida</source>
        <translation>No meal</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Jornada</source>
        <translation>Work day</translation>
    </message>
    <message>
        <source>Comidas</source>
        <translation>Meals</translation>
    </message>
    <message>
        <source>Páginas por día</source>
        <translation>Pages per day</translation>
    </message>
    <message>
        <source>El inicio de rodaje no puede ser antes de la preproducción.</source>
        <translation>The shooting start cannot be before pre-production.</translation>
    </message>
    <message>
        <source>El fin de posproducción no puede ser antes de la preproducción.</source>
        <translation>The post-production end cannot be before pre-production.</translation>
    </message>
    <message>
        <source>Sin fecha</source>
        <translation>No date</translation>
    </message>
    <message>
        <source>Días libres de la semana</source>
        <translation>Weekly days off</translation>
    </message>
    <message>
        <source>Días especiales</source>
        <translation>Special days</translation>
    </message>
    <message>
        <source>Elige el tipo y haz clic en los días del mes.</source>
        <translation>Choose the type and click the days of the month.</translation>
    </message>
    <message>
        <source>%1 horas</source>
        <translation>%1 hours</translation>
    </message>
</context>
<context>
    <name>Contenido</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ControlEditor</name>
    <message>
        <source>Retirar</source>
        <translation>Withdraw</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rechazar</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>Aceptar todas</source>
        <translation>Accept all</translation>
    </message>
    <message>
        <source>Rechazar todas</source>
        <translation>Reject all</translation>
    </message>
    <message>
        <source>Selecciona un texto en el guion antes de añadir una nota.</source>
        <translation>Select some text in the script before adding a note.</translation>
    </message>
    <message>
        <source>Coloca el cursor dentro de una escena antes de insertar un marcador.</source>
        <translation>Place the cursor inside a scene before inserting a bookmark.</translation>
    </message>
    <message>
        <source>Pon el cursor en un encabezado de escena primero.</source>
        <translation>Put the cursor on a scene heading first.</translation>
    </message>
    <message>
        <source>Número de escena:</source>
        <translation>Scene number:</translation>
    </message>
    <message>
        <source>Modo sugerencia: lo que escribas se propone como cambio; otro editor lo acepta o lo rechaza.</source>
        <translation>Suggestion mode: what you type is proposed as a change; another editor accepts or rejects it.</translation>
    </message>
    <message>
        <source>Modo edición: lo que escribas cambia el guion directamente.</source>
        <translation>Editing mode: what you type changes the script directly.</translation>
    </message>
    <message>
        <source>Agrupar escenas…</source>
        <translation>Group Scenes…</translation>
    </message>
    <message>
        <source>Editar grupo «%1»…</source>
        <translation>Edit Group “%1”…</translation>
    </message>
    <message>
        <source>Quitar esta escena del grupo</source>
        <translation>Remove This Scene from the Group</translation>
    </message>
    <message>
        <source>Desagrupar</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Selecciona un texto en el guion antes de añadir un elemento.</source>
        <translation>Select some text in the script before adding an element.</translation>
    </message>
    <message>
        <source>Este texto no pertenece a ninguna escena todavía — agrega un encabezado de escena antes de usar &quot;Añadir elemento&quot;.</source>
        <translation>This text does not belong to any scene yet — add a scene heading before using &quot;Add Element&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ya está agregado a esta escena.</source>
        <translation>&quot;%1&quot; is already added to this scene.</translation>
    </message>
    <message>
        <source>¿Es el mismo elemento?</source>
        <translation>Is it the same element?</translation>
    </message>
    <message>
        <source>Ya existe &quot;%1&quot; en %2. ¿Es el mismo elemento (se agregará también a esta escena) o uno distinto que sólo coincide en el nombre?</source>
        <translation>&quot;%1&quot; already exists in %2. Is it the same element (it will also be added to this scene) or a different one that only shares the name?</translation>
    </message>
    <message>
        <source>Es el mismo — asociar</source>
        <translation>It&apos;s the same — link it</translation>
    </message>
    <message>
        <source>Es distinto — crear uno nuevo</source>
        <translation>It&apos;s different — create a new one</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>El Corvalis no forma parte de esta versión todavía.</source>
        <translation>Corvalis is not part of this version yet.</translation>
    </message>
    <message>
        <source>Preguntar al Corvalis</source>
        <translation>Ask Corvalis</translation>
    </message>
    <message>
        <source>Reescribir</source>
        <translation>Rewrite</translation>
    </message>
    <message>
        <source>Desarrollar</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>Condensar</source>
        <translation>Condense</translation>
    </message>
</context>
<context>
    <name>ConversacionCV</name>
    <message>
        <source>Cargando…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Revisa las escenas que cambiaron desde el último análisis</source>
        <translation>Review the scenes that changed since the last analysis</translation>
    </message>
    <message>
        <source>Analiza mi guion y ayúdame a identificar problemas</source>
        <translation>Analyze my script and help me identify problems</translation>
    </message>
</context>
<context>
    <name>CopiaLocal</name>
    <message>
        <source>Otra copia ocupa su archivo.</source>
        <translation>Another copy is using its file.</translation>
    </message>
    <message>
        <source>No se pudo apartar la copia dañada.</source>
        <translation>Could not set the damaged copy aside.</translation>
    </message>
</context>
<context>
    <name>Corvalis</name>
    <message>
        <source>Pregunta: :pregunta</source>
        <translation>Question: :pregunta</translation>
    </message>
    <message>
        <source>Antes acepta que el texto del guion se envíe a Anthropic para procesarlo (la casilla de abajo).</source>
        <translation>First agree that the script&apos;s text is sent to Anthropic to be processed (the checkbox below).</translation>
    </message>
    <message>
        <source>Temporada · :titulo</source>
        <translation>Season · :titulo</translation>
    </message>
    <message>
        <source>¿Eliminar «%1»?</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>Se borra para siempre esta conversación con el Corvalis. La ficha, las memorias y el diagnóstico se quedan.</source>
        <translation>This conversation with the Corvalis is deleted for good. The sheet, the memories and the diagnosis stay.</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Espera a que el Corvalis responda tu mensaje anterior.</source>
        <translation>Wait for the Corvalis to answer your previous message.</translation>
    </message>
    <message>
        <source>No sé hacer eso.</source>
        <translation>I don&apos;t know how to do that.</translation>
    </message>
    <message>
        <source>Duración del guion: %1 min.</source>
        <translation>Script length: %1 min.</translation>
    </message>
    <message>
        <source>Sólo quien puede editar el guion puede aplicarlo.</source>
        <translation>Only someone who can edit the script can apply this.</translation>
    </message>
    <message>
        <source>Estructura narrativa: %1.</source>
        <translation>Narrative structure: %1.</translation>
    </message>
    <message>
        <source>No se pudo crear la estructura.</source>
        <translation>The structure could not be created.</translation>
    </message>
    <message>
        <source>Se creó la estructura «%1» y quedó activa.</source>
        <translation>The structure “%1” was created and is now active.</translation>
    </message>
    <message>
        <source>El guion ahora se llama «%1».</source>
        <translation>The script is now called “%1”.</translation>
    </message>
    <message>
        <source>Ya no aparece «%1» en el guion.</source>
        <translation>“%1” no longer appears in the script.</translation>
    </message>
    <message>
        <source>La escena %1 ya no existe.</source>
        <translation>Scene %1 no longer exists.</translation>
    </message>
    <message>
        <source>Se agregó la escena. Puedes deshacerlo con Ctrl+Z.</source>
        <translation>The scene was added. You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Se agregaron %1 escenas. Puedes deshacerlo con Ctrl+Z.</source>
        <translation>%1 scenes were added. You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Se reescribió la escena %1. Puedes deshacerlo con Ctrl+Z.</source>
        <translation>Scene %1 was rewritten. You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Se dejó la nota en la escena.</source>
        <translation>The note was left on the scene.</translation>
    </message>
    <message>
        <source>Se dejaron %1 notas en las escenas.</source>
        <translation>%1 notes were left on the scenes.</translation>
    </message>
    <message>
        <source>Esas escenas ya no existen.</source>
        <translation>Those scenes no longer exist.</translation>
    </message>
    <message>
        <source>Reparto actualizado: %1 nuevos, %2 con descripción.</source>
        <translation>Cast updated: %1 new, %2 with a description.</translation>
    </message>
    <message>
        <source>Esos personajes ya estaban en el Reparto, con su descripción.</source>
        <translation>Those characters were already in the Cast, with their description.</translation>
    </message>
    <message>
        <source>%1 diálogos ajustados. Puedes deshacerlo con Ctrl+Z.</source>
        <translation>%1 lines of dialogue adjusted. You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Esos diálogos ya no están como estaban en el guion.</source>
        <translation>Those lines of dialogue are no longer as they were in the script.</translation>
    </message>
    <message>
        <source>Se reemplazó con la versión %1. Puedes deshacerlo con Ctrl+Z.</source>
        <translation>Replaced with version %1. You can undo it with Ctrl+Z.</translation>
    </message>
    <message>
        <source>Esa versión ya no está.</source>
        <translation>That version is no longer there.</translation>
    </message>
    <message>
        <source>Ese pasaje cambió desde que se lo pediste al Corvalis: elígelo otra vez.</source>
        <translation>That passage changed since you asked Corvalis about it: select it again.</translation>
    </message>
    <message>
        <source>Sólo quien puede editar el guion puede reemplazarlo.</source>
        <translation>Only someone who can edit the script can replace it.</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Biblia de la serie</source>
        <translation>Series bible</translation>
    </message>
    <message>
        <source>Sólo quien puede editar la ficha del proyecto puede escribir en su Biblia.</source>
        <translation>Only someone who can edit the project sheet can write in its bible.</translation>
    </message>
    <message>
        <source>¿Guardar estas sinopsis en la Biblia?</source>
        <translation>Save these synopses in the bible?</translation>
    </message>
    <message>
        <source>Cada una va a su episodio de la %1 y reemplaza la que ya tenga.</source>
        <translation>Each one goes to its episode of %1 and replaces the one it already has.</translation>
    </message>
    <message>
        <source>Guardar en la Biblia</source>
        <translation>Save in the bible</translation>
    </message>
    <message>
        <source>No se guardó en la Biblia</source>
        <translation>Not saved in the bible</translation>
    </message>
    <message>
        <source>%1 (%2 no existe todavía).</source>
        <translation>%1 (%2 does not exist yet).</translation>
    </message>
    <message>
        <source>%1 (%2 no existen todavía).</source>
        <translation>%1 (%2 do not exist yet).</translation>
    </message>
    <message>
        <source>Guardado en la Biblia</source>
        <translation>Saved in the bible</translation>
    </message>
    <message>
        <source>Se crea un Brivane nuevo con 1 momento en su Tramavista, vinculado a este guion. Tu guion no cambia.</source>
        <translation>A new Brivane is created with 1 moment in its Tramavista, linked to this script. Your script does not change.</translation>
    </message>
    <message>
        <source>Se crea un Brivane nuevo con %1 momentos en su Tramavista, vinculado a este guion. Tu guion no cambia.</source>
        <translation>A new Brivane is created with %1 moments in its Tramavista, linked to this script. Your script does not change.</translation>
    </message>
    <message>
        <source>¿Enviar la escaleta al Brivane?</source>
        <translation>Send the outline to Brivane?</translation>
    </message>
    <message>
        <source>Crear Brivane</source>
        <translation>Create Brivane</translation>
    </message>
    <message>
        <source>Brivane</source>
        <translation>Brivane</translation>
    </message>
    <message>
        <source>Se abrió su Tramavista en el navegador, vinculado a este guion. También está en tu lista de Brivane.</source>
        <translation>Its Tramavista opened in the browser, linked to this script. It is also in your Brivane list.</translation>
    </message>
    <message>
        <source>Se abrió su Tramavista en el navegador. También está en tu lista de Brivane.</source>
        <translation>Its Tramavista opened in the browser. It is also in your Brivane list.</translation>
    </message>
    <message>
        <source>Quorix</source>
        <translation>Quorix</translation>
    </message>
    <message>
        <source>Se creó el proyecto «%1» con este guion y se abrió en el navegador.</source>
        <translation>The project “%1” was created with this script and opened in the browser.</translation>
    </message>
    <message>
        <source>Se actualizaron la logline y la sinopsis de «%1» y se abrió en el navegador.</source>
        <translation>The logline and synopsis of “%1” were updated and it opened in the browser.</translation>
    </message>
    <message numerus="yes">
        <source>«%1» ahora es «%2» (%n renglones). Puedes deshacerlo con Ctrl+Z.</source>
        <translation>
            <numerusform>“%1” is now “%2” (%n line). You can undo it with Ctrl+Z.</numerusform>
            <numerusform>“%1” is now “%2” (%n lines). You can undo it with Ctrl+Z.</numerusform>
        </translation>
    </message>
    <message>
        <source>El análisis no avanzó en cinco minutos y se dejó de esperar. Vuelve a pedirlo más tarde.</source>
        <translation>The analysis made no progress in five minutes and is no longer awaited. Ask for it again later.</translation>
    </message>
    <message>
        <source>El análisis no avanzó en cinco minutos y el servicio dejó de responder, así que se dejó de esperar. Comprueba la conexión y vuelve a pedirlo.</source>
        <translation>The analysis made no progress in five minutes and the service stopped answering, so it is no longer awaited. Check the connection and ask for it again.</translation>
    </message>
</context>
<context>
    <name>CostosLocacion</name>
    <message>
        <source>Horario de acceso</source>
        <translation>Access hours</translation>
    </message>
    <message>
        <source>Horario de montaje</source>
        <translation>Set-up hours</translation>
    </message>
    <message>
        <source>Horario de rodaje</source>
        <translation>Shooting hours</translation>
    </message>
    <message>
        <source>Horario de desmontaje</source>
        <translation>Strike hours</translation>
    </message>
    <message>
        <source>Disponibilidad</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>Precio</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Moneda</source>
        <translation>Currency</translation>
    </message>
    <message>
        <source>MXN, USD…</source>
        <translation>MXN, USD…</translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Por hora</source>
        <translation>Per hour</translation>
    </message>
    <message>
        <source>Por día</source>
        <translation>Per day</translation>
    </message>
    <message>
        <source>Por proyecto</source>
        <translation>Per project</translation>
    </message>
    <message>
        <source>Precio por hora extra</source>
        <translation>Overtime price per hour</translation>
    </message>
    <message>
        <source>Permiso de filmación requerido</source>
        <translation>Filming permit required</translation>
    </message>
    <message>
        <source>Haz click en un día para elegir el inicio de un rango, y en otro día para cerrarlo.</source>
        <translation>Click a day to choose the start of a range, and another day to close it.</translation>
    </message>
    <message>
        <source>Inicio elegido: %1 — haz click en el día final.</source>
        <translation>Start chosen: %1 — click the last day.</translation>
    </message>
    <message>
        <source>Quitar el rango</source>
        <translation>Remove the range</translation>
    </message>
    <message>
        <source>Guardado</source>
        <translation>Saved</translation>
    </message>
</context>
<context>
    <name>Cuadricula</name>
    <message>
        <source>Quitar de Fijados</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Fijar</source>
        <translation>Pin</translation>
    </message>
</context>
<context>
    <name>CuadroBusqueda</name>
    <message>
        <source>Mostrar/ocultar reemplazar</source>
        <translation>Show/Hide Replace</translation>
    </message>
    <message>
        <source>Buscar en el guion</source>
        <translation>Find in the script</translation>
    </message>
    <message>
        <source>Anterior (Shift+Enter)</source>
        <translation>Previous (Shift+Enter)</translation>
    </message>
    <message>
        <source>Siguiente (Enter)</source>
        <translation>Next (Enter)</translation>
    </message>
    <message>
        <source>Cerrar (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>Reemplazar con</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>Reemplazar</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Sin resultados</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>Cuenta</name>
    <message>
        <source>El navegador devolvió un inicio de sesión que la app no pidió. Vuelve a intentarlo.</source>
        <translation>The browser returned a sign-in the app did not ask for. Try again.</translation>
    </message>
    <message>
        <source>No se pudo abrir el navegador para iniciar sesión.</source>
        <translation>Could not open the browser to sign in.</translation>
    </message>
</context>
<context>
    <name>DatosProyectoCV</name>
    <message>
        <source>Cortometraje</source>
        <translation>Short film</translation>
    </message>
    <message>
        <source>Largometraje</source>
        <translation>Feature film</translation>
    </message>
    <message>
        <source>Serie</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Para ubicar la historia, cuéntame un poco del proyecto:</source>
        <translation>To place the story, tell me a little about the project:</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Duración</source>
        <translation>Running time</translation>
    </message>
    <message>
        <source>minutos</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Episodios</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>Géneros</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>(elige uno o varios)</source>
        <translation>(choose one or more)</translation>
    </message>
    <message>
        <source>Otro…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>Escribe el género</source>
        <translation>Type the genre</translation>
    </message>
    <message>
        <source>Agregar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>%1 minutos</source>
        <translation>%1 minutes</translation>
    </message>
</context>
<context>
    <name>DayOutOfDays</name>
    <message>
        <source>Inicio</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Pickup</source>
        <translation>Pickup</translation>
    </message>
    <message>
        <source>Feriado</source>
        <translation>Holiday</translation>
    </message>
    <message>
        <source>Trabajo</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>Fin</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Viaje</source>
        <translation>Travel</translation>
    </message>
    <message>
        <source>Ensayo</source>
        <translation>Rehearsal</translation>
    </message>
    <message>
        <source>Prueba de vestuario</source>
        <translation>Wardrobe fitting</translation>
    </message>
    <message>
        <source>Reparto</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>Extras y Bits</source>
        <translation>Extras and Bits</translation>
    </message>
    <message>
        <source>Vehículos</source>
        <translation>Vehicles</translation>
    </message>
    <message>
        <source>Props</source>
        <translation>Props</translation>
    </message>
    <message>
        <source>Cámara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Efectos Especiales</source>
        <translation>Special Effects</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Wardrobe</translation>
    </message>
    <message>
        <source>Maquillaje y Peinados</source>
        <translation>Makeup and Hair</translation>
    </message>
    <message>
        <source>Música</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Sonido</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Departamento de arte</source>
        <translation>Art department</translation>
    </message>
    <message>
        <source>Set dressing</source>
        <translation>Set dressing</translation>
    </message>
    <message>
        <source>Equipo Especial</source>
        <translation>Special Equipment</translation>
    </message>
    <message>
        <source>Personal adicional</source>
        <translation>Additional staff</translation>
    </message>
    <message>
        <source>Efectos Visuales</source>
        <translation>Visual Effects</translation>
    </message>
    <message>
        <source>Efectos mecánicos</source>
        <translation>Mechanical effects</translation>
    </message>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message>
        <source>Animales</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Unidades</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Días de trabajo</source>
        <translation>Work days</translation>
    </message>
    <message>
        <source>Festivos</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>Final</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Mes/Día</source>
        <translation>Month/Day</translation>
    </message>
    <message>
        <source>Día</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Día de rodaje</source>
        <translation>Shoot day</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Todavía no hay nada agendado en el Calendario.</source>
        <translation>Nothing is scheduled in the Calendar yet.</translation>
    </message>
</context>
<context>
    <name>DescargaWeb</name>
    <message>
        <source>Guardar descarga</source>
        <translation>Save Download</translation>
    </message>
    <message>
        <source>se perdió la conexión con el servidor.</source>
        <translation>the connection to the server was lost.</translation>
    </message>
    <message>
        <source>no se pudo escribir el archivo.</source>
        <translation>the file could not be written.</translation>
    </message>
    <message>
        <source>no queda espacio en el disco.</source>
        <translation>there is no space left on the disk.</translation>
    </message>
    <message>
        <source>el servidor no entregó el archivo completo.</source>
        <translation>the server did not deliver the whole file.</translation>
    </message>
    <message>
        <source>el servidor no lo permitió.</source>
        <translation>the server did not allow it.</translation>
    </message>
    <message>
        <source>no se pudo llegar al servidor.</source>
        <translation>the server could not be reached.</translation>
    </message>
    <message>
        <source>se canceló.</source>
        <translation>it was cancelled.</translation>
    </message>
    <message>
        <source>No se pudo descargar: %1</source>
        <translation>Could not download: %1</translation>
    </message>
    <message>
        <source>ya hay una carpeta con ese nombre.</source>
        <translation>there is already a folder with that name.</translation>
    </message>
</context>
<context>
    <name>Desglose</name>
    <message>
        <source>1ª unidad</source>
        <translation>1st unit</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>Reparto</source>
        <translation>Cast Members</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Bits (Background Actors)</source>
        <translation>Bits (Background Actors)</translation>
    </message>
    <message>
        <source>Stunts</source>
        <translation>Stunts</translation>
    </message>
    <message>
        <source>Departamento de Arte</source>
        <translation>Art Department</translation>
    </message>
    <message>
        <source>Props</source>
        <translation>Props</translation>
    </message>
    <message>
        <source>Set Dressing</source>
        <translation>Set Dressing</translation>
    </message>
    <message>
        <source>Greenery</source>
        <translation>Greenery</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Wardrobe</translation>
    </message>
    <message>
        <source>Maquillaje/Peinados</source>
        <translation>Makeup/Hair</translation>
    </message>
    <message>
        <source>Efectos</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>Efectos especiales</source>
        <translation>Special effects</translation>
    </message>
    <message>
        <source>Efectos visuales</source>
        <translation>Visual effects</translation>
    </message>
    <message>
        <source>Efectos mecánicos</source>
        <translation>Mechanical effects</translation>
    </message>
    <message>
        <source>Vehículos y Animales</source>
        <translation>Vehicles and Animals</translation>
    </message>
    <message>
        <source>Vehículos</source>
        <translation>Vehicles</translation>
    </message>
    <message>
        <source>Animales</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>Cámara y Equipo</source>
        <translation>Camera and Equipment</translation>
    </message>
    <message>
        <source>Cámara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Equipo especial</source>
        <translation>Special equipment</translation>
    </message>
    <message>
        <source>Sonido y Música</source>
        <translation>Sound and Music</translation>
    </message>
    <message>
        <source>Sonido</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Música</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Varios</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>Locaciones y Sets</source>
        <translation>Locations and Sets</translation>
    </message>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message>
        <source>Sets</source>
        <translation>Sets</translation>
    </message>
</context>
<context>
    <name>DetalleEscena</name>
    <message>
        <source>Encabezado:</source>
        <translation>Heading:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>Locación</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Locación de la escena</source>
        <translation>Scene location</translation>
    </message>
    <message>
        <source>p. ej. 5 o FB1</source>
        <translation>e.g. 5 or FB1</translation>
    </message>
    <message>
        <source>Resumen de escena</source>
        <translation>Scene summary</translation>
    </message>
    <message>
        <source>Personajes en escena</source>
        <translation>Characters in the scene</translation>
    </message>
    <message>
        <source>Sin diálogo en esta escena.</source>
        <translation>No dialogue in this scene.</translation>
    </message>
    <message>
        <source>Elementos de la escena</source>
        <translation>Scene elements</translation>
    </message>
    <message>
        <source>Otros</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Personal adicional</source>
        <translation>Additional staff</translation>
    </message>
    <message>
        <source>Seguridad</source>
        <translation>Safety</translation>
    </message>
    <message>
        <source>Notas de la escena</source>
        <translation>Scene notes</translation>
    </message>
    <message>
        <source>Abrir hoja de desglose</source>
        <translation>Open Breakdown Sheet</translation>
    </message>
    <message>
        <source>Día del guion</source>
        <translation>Script day</translation>
    </message>
</context>
<context>
    <name>DiagnosticoCV</name>
    <message>
        <source>Análisis de %1</source>
        <translation>Analysis by %1</translation>
    </message>
    <message>
        <source>Estructura</source>
        <translation>Structure</translation>
    </message>
    <message>
        <source>Ninguna estructura clásica le queda del todo</source>
        <translation>No classic structure quite fits it</translation>
    </message>
    <message>
        <source>Encaje alto</source>
        <translation>Strong fit</translation>
    </message>
    <message>
        <source>Encaje medio</source>
        <translation>Moderate fit</translation>
    </message>
    <message>
        <source>Encaje bajo</source>
        <translation>Weak fit</translation>
    </message>
    <message>
        <source>Cada hallazgo quedó como nota en su escena.</source>
        <translation>Each finding was left as a note in its scene.</translation>
    </message>
    <message>
        <source>Sin hallazgos vigentes.</source>
        <translation>No current findings.</translation>
    </message>
    <message>
        <source>Ocultar archivados (%1)</source>
        <translation>Hide archived (%1)</translation>
    </message>
    <message>
        <source>Ver archivados (%1)</source>
        <translation>Show archived (%1)</translation>
    </message>
    <message>
        <source>(su escena se borró)</source>
        <translation>(its scene was deleted)</translation>
    </message>
</context>
<context>
    <name>DialogosWeb</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DibujoNotas</name>
    <message>
        <source>1 respuesta</source>
        <translation>1 reply</translation>
    </message>
    <message>
        <source>%1 respuestas</source>
        <translation>%1 replies</translation>
    </message>
    <message>
        <source>%1 sugiere</source>
        <translation>%1 suggests</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rechazar</source>
        <translation>Reject</translation>
    </message>
</context>
<context>
    <name>DisenoReporte</name>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Inicio</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fin</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Total de días</source>
        <translation>Total days</translation>
    </message>
    <message>
        <source>Total de páginas</source>
        <translation>Total pages</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Actor</translation>
    </message>
    <message>
        <source>Teléfono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Agente</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Teléfono del agente</source>
        <translation>Agent&apos;s phone</translation>
    </message>
    <message>
        <source>Mail del agente</source>
        <translation>Agent&apos;s email</translation>
    </message>
    <message>
        <source>Set/Locación</source>
        <translation>Set/Location</translation>
    </message>
    <message>
        <source>Tiempo</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Escena #</source>
        <translation>Scene #</translation>
    </message>
    <message>
        <source>Octavos</source>
        <translation>Eighths</translation>
    </message>
    <message>
        <source>Página / Octavos</source>
        <translation>Page / Eighths</translation>
    </message>
    <message>
        <source>Tiempo estimado</source>
        <translation>Estimated time</translation>
    </message>
</context>
<context>
    <name>Disponibilidad</name>
    <message>
        <source>%1 no está disponible</source>
        <translation>%1 is not available</translation>
    </message>
    <message>
        <source>%1 no marcó ese día como disponible</source>
        <translation>%1 did not mark that day as available</translation>
    </message>
    <message>
        <source>Locación %1 fuera de su disponibilidad.</source>
        <translation>Location %1 outside its availability.</translation>
    </message>
</context>
<context>
    <name>EditorEstructura</name>
    <message>
        <source>Nombre de la estructura (ej. Mi estructura en 5 actos)</source>
        <translation>Structure name (e.g. My 5-act structure)</translation>
    </message>
    <message>
        <source>+ Añadir segunda línea de tiempo</source>
        <translation>+ Add a Second Timeline</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Línea %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>Nombre (ej. Trama principal)</source>
        <translation>Name (e.g. Main plot)</translation>
    </message>
    <message>
        <source>Nombre (ej. Subtrama)</source>
        <translation>Name (e.g. Subplot)</translation>
    </message>
    <message>
        <source>Quitar línea</source>
        <translation>Remove Line</translation>
    </message>
    <message>
        <source>+ Añadir punto</source>
        <translation>+ Add Beat</translation>
    </message>
    <message>
        <source>Etiqueta (ej. Punto medio)</source>
        <translation>Label (e.g. Midpoint)</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Quitar punto</source>
        <translation>Remove Beat</translation>
    </message>
</context>
<context>
    <name>EditorNativo</name>
    <message>
        <source>No se pudo abrir el guion</source>
        <translation>The script could not be opened</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 | Tavorline Dravelin</source>
        <translation>%1 | Tavorline Dravelin</translation>
    </message>
    <message>
        <source>Importando PDF…</source>
        <translation>Importing PDF…</translation>
    </message>
    <message>
        <source>Importando…</source>
        <translation>Importing…</translation>
    </message>
    <message>
        <source>Revisar ortografía</source>
        <translation>Check Spelling</translation>
    </message>
</context>
<context>
    <name>EditorPortada</name>
    <message>
        <source>↩ baja un renglón · ⌫ quita un renglón vacío · %1 %2 %3</source>
        <translation>↩ moves down a line · ⌫ removes an empty line · %1 %2 %3</translation>
    </message>
    <message>
        <source>Editando portada</source>
        <translation>Editing title page</translation>
    </message>
    <message>
        <source>Insertar valores por defecto</source>
        <translation>Insert Default Values</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Fuente</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Tamaño</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>Negrita (%1)</source>
        <translation>Bold (%1)</translation>
    </message>
    <message>
        <source>Cursiva (%1)</source>
        <translation>Italic (%1)</translation>
    </message>
    <message>
        <source>Subrayado (%1)</source>
        <translation>Underline (%1)</translation>
    </message>
    <message>
        <source>Color del texto</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>Resaltar (marcatextos)</source>
        <translation>Highlight (marker)</translation>
    </message>
    <message>
        <source>Sin resaltado</source>
        <translation>No highlight</translation>
    </message>
    <message>
        <source>Alinear a la izquierda</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>Centrar</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Alinear a la derecha</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>Limpiar formato</source>
        <translation>Clear Formatting</translation>
    </message>
    <message>
        <source>Límite de impresión</source>
        <translation>Print boundary</translation>
    </message>
    <message>
        <source>Parte de la portada no cabe y no saldrá en el PDF.</source>
        <translation>Part of the title page does not fit and will not appear in the PDF.</translation>
    </message>
</context>
<context>
    <name>EditorTexto</name>
    <message>
        <source>otra persona</source>
        <translation>someone else</translation>
    </message>
</context>
<context>
    <name>ElementosDeEscena</name>
    <message>
        <source>Sin elementos agregados todavía.</source>
        <translation>No elements added yet.</translation>
    </message>
    <message>
        <source>Editar elemento</source>
        <translation>Edit Element</translation>
    </message>
    <message>
        <source>Quitar de la escena</source>
        <translation>Remove from the Scene</translation>
    </message>
</context>
<context>
    <name>ElementosHoja</name>
    <message>
        <source>Elementos de desglose</source>
        <translation>Breakdown elements</translation>
    </message>
    <message>
        <source>+ añadir…</source>
        <translation>+ add…</translation>
    </message>
    <message>
        <source>Quitar de esta hoja</source>
        <translation>Remove from This Sheet</translation>
    </message>
</context>
<context>
    <name>EncabezadoCV</name>
    <message>
        <source>Ficha del proyecto</source>
        <translation>Project sheet</translation>
    </message>
    <message>
        <source>Memorias</source>
        <translation>Memories</translation>
    </message>
    <message>
        <source>Buscar en la conversación</source>
        <translation>Search the conversation</translation>
    </message>
    <message>
        <source>Conversaciones anteriores</source>
        <translation>Earlier conversations</translation>
    </message>
    <message>
        <source>Conversación nueva</source>
        <translation>New conversation</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Ficha</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>Ficha (%1)</source>
        <translation>Sheet (%1)</translation>
    </message>
</context>
<context>
    <name>EncabezadosPagina</name>
    <message>
        <source>Página</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Título</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Autor</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Versión</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Revisión</source>
        <translation>Revision</translation>
    </message>
</context>
<context>
    <name>ErrorAPI</name>
    <message>
        <source>La sesión ya no es válida. Vuelve a iniciar sesión.</source>
        <translation>The session is no longer valid. Sign in again.</translation>
    </message>
</context>
<context>
    <name>ErrorArchivo</name>
    <message>
        <source>El nombre del archivo no es válido.</source>
        <translation>The file name is not valid.</translation>
    </message>
</context>
<context>
    <name>ErrorDecodificacion</name>
    <message>
        <source>La respuesta del servidor no tiene la forma esperada</source>
        <translation>The server&apos;s response does not have the expected shape</translation>
    </message>
</context>
<context>
    <name>ErrorRed</name>
    <message>
        <source>No se encontró el servidor.</source>
        <translation>The server was not found.</translation>
    </message>
    <message>
        <source>El servidor rechazó la conexión.</source>
        <translation>The server refused the connection.</translation>
    </message>
    <message>
        <source>El servidor cerró la conexión antes de responder.</source>
        <translation>The server closed the connection before responding.</translation>
    </message>
    <message>
        <source>El servidor no respondió a tiempo.</source>
        <translation>The server did not respond in time.</translation>
    </message>
    <message>
        <source>No se pudo establecer una conexión segura con el servidor.</source>
        <translation>Could not establish a secure connection with the server.</translation>
    </message>
    <message>
        <source>No hay conexión a la red.</source>
        <translation>There is no network connection.</translation>
    </message>
    <message>
        <source>No se pudo conectar con el servidor.</source>
        <translation>Could not connect to the server.</translation>
    </message>
</context>
<context>
    <name>EscenasEnLocacion</name>
    <message>
        <source>Escenas en esta locación</source>
        <translation>Scenes at this location</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>Páginas</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Jornadas</source>
        <translation>Shooting days</translation>
    </message>
    <message>
        <source>Todavía no hay escenas asignadas a esta locación.</source>
        <translation>No scenes are assigned to this location yet.</translation>
    </message>
    <message>
        <source>Sin agendar</source>
        <translation>Not scheduled</translation>
    </message>
</context>
<context>
    <name>EscrituraGuion</name>
    <message>
        <source>Los sprints de escritura estarán disponibles en cuanto Tavorline confirme el registro de escritura de tu cuenta.</source>
        <translation>Writing sprints will be available as soon as Tavorline confirms your account’s writing record.</translation>
    </message>
    <message>
        <source>Con permiso solo de lectura no hay sprints de escritura en este guion.</source>
        <translation>With read-only permission there are no writing sprints in this script.</translation>
    </message>
    <message>
        <source>No se pudo consultar el registro de escritura en Tavorline; se vuelve a intentar cada minuto, y los sprints de escritura empiezan cuando responda.</source>
        <translation>Could not check the writing record on Tavorline; it is tried again every minute, and writing sprints start once it answers.</translation>
    </message>
    <message>
        <source>Tavorline no dio el registro de escritura de tu cuenta, así que en esta sesión no hay sprints de escritura.</source>
        <translation>Tavorline did not give your account’s writing record, so there are no writing sprints in this session.</translation>
    </message>
    <message>
        <source>El registro de escritura no está activo en tu cuenta de Tavorline, y los sprints de escritura dependen de él.</source>
        <translation>The writing record is not active in your Tavorline account, and writing sprints depend on it.</translation>
    </message>
</context>
<context>
    <name>Estadisticas</name>
    <message>
        <source>Interior</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>Exterior</source>
        <translation>Exterior</translation>
    </message>
    <message>
        <source>Sin especificar</source>
        <translation>Unspecified</translation>
    </message>
    <message>
        <source>Día</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Tarde</source>
        <translation>Afternoon</translation>
    </message>
    <message>
        <source>Noche</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>Amanecer</source>
        <translation>Dawn</translation>
    </message>
    <message>
        <source>Anochecer</source>
        <translation>Dusk</translation>
    </message>
    <message>
        <source>Hombre</source>
        <translation>Man</translation>
    </message>
    <message>
        <source>Mujer</source>
        <translation>Woman</translation>
    </message>
    <message>
        <source>No-binario</source>
        <translation>Non-binary</translation>
    </message>
    <message>
        <source>Hombre trans</source>
        <translation>Trans man</translation>
    </message>
    <message>
        <source>Mujer trans</source>
        <translation>Trans woman</translation>
    </message>
    <message>
        <source>Indefinido</source>
        <translation>Undefined</translation>
    </message>
</context>
<context>
    <name>EstadoCopia</name>
    <message>
        <source>Sin acceso en Tavorline: tiene cambios sin enviar</source>
        <translation>No access on Tavorline: it has unsent changes</translation>
    </message>
    <message>
        <source>Disponible sin conexión</source>
        <translation>Available offline</translation>
    </message>
    <message>
        <source>1 cambio sin enviar</source>
        <translation>1 unsent change</translation>
    </message>
    <message>
        <source>%1 cambios sin enviar</source>
        <translation>%1 unsent changes</translation>
    </message>
    <message>
        <source>Sólo en este equipo</source>
        <translation>Only on this computer</translation>
    </message>
    <message>
        <source>En Tavorline</source>
        <translation>On Tavorline</translation>
    </message>
</context>
<context>
    <name>EstiloGuion</name>
    <message>
        <source>Acto</source>
        <translation>Act</translation>
    </message>
    <message>
        <source>Escena</source>
        <translation>Scene Heading</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Personaje</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>Paréntesis</source>
        <translation>Parenthetical</translation>
    </message>
    <message>
        <source>Diálogo</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Transición</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Toma</source>
        <translation>Shot</translation>
    </message>
</context>
<context>
    <name>ExifFoto</name>
    <message>
        <source>Disparó</source>
        <translation>Fired</translation>
    </message>
    <message>
        <source>No disparó</source>
        <translation>Did not fire</translation>
    </message>
    <message>
        <source>Cámara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Lente</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>Tomada</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>Exposición</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>Apertura</source>
        <translation>Aperture</translation>
    </message>
    <message>
        <source>Distancia focal</source>
        <translation>Focal length</translation>
    </message>
    <message>
        <source>Equivalente a 35 mm</source>
        <translation>35 mm equivalent</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>Flash</translation>
    </message>
    <message>
        <source>Tamaño original</source>
        <translation>Original size</translation>
    </message>
    <message>
        <source>Altitud</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Dirección de la cámara</source>
        <translation>Camera direction</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Duración del video</source>
        <translation>Video length</translation>
    </message>
</context>
<context>
    <name>Exportar</name>
    <message>
        <source>No se pudo exportar</source>
        <translation>Could not export</translation>
    </message>
    <message>
        <source>Este guion lleva una marca de agua forense: sólo se exporta en PDF, con conexión a internet.</source>
        <translation>This script carries a forensic watermark: it can only be exported as PDF, with an internet connection.</translation>
    </message>
    <message>
        <source>¿Qué quieres exportar?</source>
        <translation>What do you want to export?</translation>
    </message>
    <message>
        <source>Completo</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>Sólo el guion</source>
        <translation>Only the script</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Archivo .%1 (*.%1)</source>
        <translation>.%1 file (*.%1)</translation>
    </message>
</context>
<context>
    <name>ExportarEstadisticas</name>
    <message>
        <source>Otros</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Diálogo</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>El PDF de estadísticas sólo se puede hacer en un guion de Tavorline.</source>
        <translation>The statistics PDF can only be made for a Tavorline script.</translation>
    </message>
    <message>
        <source>No se pudo cargar el núcleo de colaboración.</source>
        <translation>Could not load the collaboration core.</translation>
    </message>
    <message>
        <source>El servicio no devolvió un PDF.</source>
        <translation>The service did not return a PDF.</translation>
    </message>
</context>
<context>
    <name>ExportarNotas</name>
    <message>
        <source>Acto</source>
        <translation>Act</translation>
    </message>
    <message>
        <source>Escena</source>
        <translation>Scene Heading</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Personaje</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>Paréntesis</source>
        <translation>Parenthetical</translation>
    </message>
    <message>
        <source>Diálogo</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Transición</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Toma</source>
        <translation>Shot</translation>
    </message>
    <message>
        <source>pág. %1</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>Por escena</source>
        <translation>By scene</translation>
    </message>
    <message>
        <source>Por persona</source>
        <translation>By person</translation>
    </message>
    <message>
        <source>Esc. %1</source>
        <translation>Sc. %1</translation>
    </message>
    <message>
        <source>Resuelta</source>
        <translation>Resolved</translation>
    </message>
    <message>
        <source>Resuelta · %1</source>
        <translation>Resolved · %1</translation>
    </message>
    <message>
        <source>Sin nombre</source>
        <translation>Unnamed</translation>
    </message>
    <message>
        <source>Notas del guion</source>
        <translation>Script notes</translation>
    </message>
    <message>
        <source>Este guion no tiene notas.</source>
        <translation>This script has no notes.</translation>
    </message>
    <message>
        <source>Este guion no tiene notas abiertas.</source>
        <translation>This script has no open notes.</translation>
    </message>
</context>
<context>
    <name>ExportarStripboard</name>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Pág</source>
        <translation>Pg</translation>
    </message>
    <message>
        <source>Locación / resumen</source>
        <translation>Location / summary</translation>
    </message>
    <message>
        <source>Tiempo</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Pág %1</source>
        <translation>Pg %1</translation>
    </message>
    <message>
        <source>Texto separado por comas (*.csv)</source>
        <translation>Comma-separated values (*.csv)</translation>
    </message>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Stripboard General</source>
        <translation>General Stripboard</translation>
    </message>
    <message>
        <source>No se pudo exportar</source>
        <translation>Could not export</translation>
    </message>
    <message>
        <source>Día guion</source>
        <translation>Script day</translation>
    </message>
</context>
<context>
    <name>ExtrasCV</name>
    <message>
        <source>Para seguir</source>
        <translation>What next</translation>
    </message>
    <message>
        <source>Me quedo con este camino: %1</source>
        <translation>I&apos;ll take this path: %1</translation>
    </message>
</context>
<context>
    <name>FechaFoto</name>
    <message>
        <source>Fecha y hora en que se tomó la foto</source>
        <translation>Date and time the photo was taken</translation>
    </message>
    <message>
        <source>Quitar la fecha</source>
        <translation>Remove the date</translation>
    </message>
    <message>
        <source>Poner fecha y hora</source>
        <translation>Set date and time</translation>
    </message>
</context>
<context>
    <name>FichaItem</name>
    <message>
        <source>Escenas agrupadas: </source>
        <translation>Grouped scenes: </translation>
    </message>
    <message>
        <source> (duplicado)</source>
        <translation> (duplicate)</translation>
    </message>
    <message>
        <source> (por sus octavos)</source>
        <translation> (by its eighths)</translation>
    </message>
    <message>
        <source> · Fijado</source>
        <translation> · Locked</translation>
    </message>
</context>
<context>
    <name>FichaLocacion</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Fotos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Servicios</source>
        <translation>Services</translation>
    </message>
    <message>
        <source>Reporte de scouting</source>
        <translation>Scouting report</translation>
    </message>
    <message>
        <source>Disponibilidad y Costos</source>
        <translation>Availability and Costs</translation>
    </message>
    <message>
        <source>Sin especificar</source>
        <translation>Unspecified</translation>
    </message>
    <message>
        <source>Int.</source>
        <translation>Int.</translation>
    </message>
    <message>
        <source>Ext.</source>
        <translation>Ext.</translation>
    </message>
    <message>
        <source>Int/Ext.</source>
        <translation>Int/Ext.</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ej. Casa de la colonia Roma</source>
        <translation>E.g. House in the Roma neighborhood</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Int/Ext</source>
        <translation>Int/Ext</translation>
    </message>
    <message>
        <source>Tipo de locación</source>
        <translation>Location type</translation>
    </message>
    <message>
        <source>Ej. Casa, Bosque, Mercado…</source>
        <translation>E.g. House, Forest, Market…</translation>
    </message>
    <message>
        <source>Sugerencias</source>
        <translation>Suggestions</translation>
    </message>
    <message>
        <source>Asociar con locación de la Biblioteca…</source>
        <translation>Associate with a Library location…</translation>
    </message>
    <message>
        <source>Calle y número</source>
        <translation>Street and number</translation>
    </message>
    <message>
        <source>Colonia / localidad / barrio</source>
        <translation>Neighborhood / locality / district</translation>
    </message>
    <message>
        <source>Ciudad</source>
        <translation>City</translation>
    </message>
    <message>
        <source>País</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Contacto</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Teléfono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Borrar locación</source>
        <translation>Delete location</translation>
    </message>
    <message>
        <source>Estacionamiento</source>
        <translation>Parking</translation>
    </message>
    <message>
        <source>Iluminación y electricidad</source>
        <translation>Lighting and power</translation>
    </message>
    <message>
        <source>Tomas disponibles, ubicación del tablero, capacidad eléctrica por verificar, distancia para cableado, iluminación existente y espacio para generador.</source>
        <translation>Available outlets, location of the breaker panel, electrical capacity to verify, cable run distance, existing lighting and room for a generator.</translation>
    </message>
    <message>
        <source>Notas sobre servicios</source>
        <translation>Notes on services</translation>
    </message>
    <message>
        <source>Uso de espacios</source>
        <translation>Use of spaces</translation>
    </message>
    <message>
        <source>Baños</source>
        <translation>Restrooms</translation>
    </message>
    <message>
        <source>Camerinos</source>
        <translation>Dressing rooms</translation>
    </message>
    <message>
        <source>Catering</source>
        <translation>Catering</translation>
    </message>
    <message>
        <source>Base camp</source>
        <translation>Base camp</translation>
    </message>
    <message>
        <source>Notas generales</source>
        <translation>General notes</translation>
    </message>
    <message>
        <source>Observaciones de sonido</source>
        <translation>Sound notes</translation>
    </message>
    <message>
        <source>Tráfico, aviones, maquinaria, vecinos, etcétera.</source>
        <translation>Traffic, planes, machinery, neighbors, and so on.</translation>
    </message>
    <message>
        <source>Luz natural</source>
        <translation>Natural light</translation>
    </message>
    <message>
        <source>Orientación del sol, horas de luz directa, sombras, cambios durante el día, ventanas y posibilidad de oscurecer los espacios.</source>
        <translation>Sun orientation, hours of direct light, shadows, changes through the day, windows and whether the spaces can be darkened.</translation>
    </message>
    <message>
        <source>Accesos y carga</source>
        <translation>Access and loading</translation>
    </message>
    <message>
        <source>Clima y entorno</source>
        <translation>Weather and surroundings</translation>
    </message>
    <message>
        <source>Seguridad y accesibilidad</source>
        <translation>Safety and accessibility</translation>
    </message>
    <message>
        <source>Conectividad</source>
        <translation>Connectivity</translation>
    </message>
    <message>
        <source>Señal celular por operador, internet disponible y zonas sin cobertura.</source>
        <translation>Cell signal by carrier, available internet and dead zones.</translation>
    </message>
    <message>
        <source>¿Borrar esta locación?</source>
        <translation>Delete this location?</translation>
    </message>
    <message>
        <source>No borra la entrada del catálogo ni las escenas que ya la usan.</source>
        <translation>This does not delete the catalogue entry or the scenes that already use it.</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Guardado</source>
        <translation>Saved</translation>
    </message>
</context>
<context>
    <name>FichaPersonaje</name>
    <message>
        <source>Cambiar foto (es la misma de Elementos)</source>
        <translation>Change Photo (it is the same as in Elements)</translation>
    </message>
    <message>
        <source>Sin actor o actriz asignada</source>
        <translation>No actor or actress assigned</translation>
    </message>
    <message>
        <source>Cambiar</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Subir foto</source>
        <translation>Upload Photo</translation>
    </message>
    <message>
        <source>Quitar foto</source>
        <translation>Remove Photo</translation>
    </message>
    <message>
        <source>Ver en Elementos</source>
        <translation>View in Elements</translation>
    </message>
    <message>
        <source>&lt; 1 min</source>
        <translation>&lt; 1 min</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Esc. %1 · %2</source>
        <translation>Sc. %1 · %2</translation>
    </message>
    <message>
        <source>En pantalla</source>
        <translation>On screen</translation>
    </message>
    <message>
        <source>Del diálogo</source>
        <translation>Of the dialogue</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>Entra · sale</source>
        <translation>Enters · exits</translation>
    </message>
    <message>
        <source>Presencia a lo largo del guion · el ancho de cada escena es su duración</source>
        <translation>Presence throughout the script · the width of each scene is its length</translation>
    </message>
    <message>
        <source>Sin estructura</source>
        <translation>No structure</translation>
    </message>
    <message>
        <source>Sin estructura: elige una arriba para ver los actos.</source>
        <translation>No structure: choose one above to see the acts.</translation>
    </message>
</context>
<context>
    <name>FilaConversacion</name>
    <message>
        <source>Abierta · </source>
        <translation>Open · </translation>
    </message>
    <message>
        <source>Eliminar «%1»</source>
        <translation>Delete “%1”</translation>
    </message>
    <message>
        <source>Hoy, %1</source>
        <translation>Today, %1</translation>
    </message>
    <message>
        <source>Ayer</source>
        <translation>Yesterday</translation>
    </message>
</context>
<context>
    <name>FiltrosEstadisticas</name>
    <message>
        <source>Limpiar filtros</source>
        <translation>Clear Filters</translation>
    </message>
    <message>
        <source>Elige al menos un filtro para ver escenas, páginas y sets.</source>
        <translation>Choose at least one filter to see scenes, pages and sets.</translation>
    </message>
    <message>
        <source>escenas</source>
        <translation>scenes</translation>
    </message>
    <message>
        <source>páginas</source>
        <translation>pages</translation>
    </message>
    <message>
        <source>sets</source>
        <translation>sets</translation>
    </message>
    <message>
        <source>Filtros combinables</source>
        <translation>Combinable filters</translation>
    </message>
    <message>
        <source>Int/Ext</source>
        <translation>Int/Ext</translation>
    </message>
    <message>
        <source>Momento</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Personajes</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Pág.</source>
        <translation>Pg.</translation>
    </message>
</context>
<context>
    <name>FotosLocacion</name>
    <message>
        <source>No se pudo leer «%1»: %2</source>
        <translation>Couldn&apos;t read “%1”: %2</translation>
    </message>
    <message>
        <source>Fotos y videos (%1)</source>
        <translation>Photos and videos (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n fotos</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n video</numerusform>
            <numerusform>%n videos</numerusform>
        </translation>
    </message>
    <message>
        <source>Sin fotos todavía.</source>
        <translation>No photos yet.</translation>
    </message>
    <message>
        <source>+ Agregar fotos o videos</source>
        <translation>+ Add photos or videos</translation>
    </message>
    <message numerus="yes">
        <source>Subiendo %n…</source>
        <translation>
            <numerusform>Uploading %n…</numerusform>
            <numerusform>Uploading %n…</numerusform>
        </translation>
    </message>
    <message>
        <source>★ Principal</source>
        <translation>★ Main</translation>
    </message>
    <message>
        <source>☆ Hacer principal</source>
        <translation>☆ Make main</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>¿Quitar esta foto?</source>
        <translation>Remove this photo?</translation>
    </message>
    <message>
        <source>Descripción (opcional)</source>
        <translation>Description (optional)</translation>
    </message>
    <message>
        <source>☀ Ver diagrama solar</source>
        <translation>☀ View sun diagram</translation>
    </message>
    <message>
        <source>Datos de la cámara y dónde se tomó</source>
        <translation>Camera data and where it was taken</translation>
    </message>
    <message>
        <source>Diagrama solar</source>
        <translation>Sun diagram</translation>
    </message>
    <message>
        <source>Agregar fotos o videos</source>
        <translation>Add photos or videos</translation>
    </message>
    <message>
        <source>«%1» está vacío: no tiene ninguna imagen.</source>
        <translation>“%1” is empty: it holds no image.</translation>
    </message>
</context>
<context>
    <name>FotosLocales</name>
    <message>
        <source>No se pudo abrir el archivo porque no tiene el formato correcto.</source>
        <translation>Could not open the file because it does not have the right format.</translation>
    </message>
    <message>
        <source>No se pudo crear la carpeta de las fotos.</source>
        <translation>Could not create the photos folder.</translation>
    </message>
</context>
<context>
    <name>FranjaPresencia</name>
    <message>
        <source>Escena %1</source>
        <translation>Scene %1</translation>
    </message>
</context>
<context>
    <name>GeneradorAgenda</name>
    <message>
        <source>No se escribieron los resúmenes.</source>
        <translation>The summaries were not written.</translation>
    </message>
    <message>
        <source>Las duraciones se calcularon por sus octavos y su desglose.</source>
        <translation>The lengths were calculated from their eighths and their breakdown.</translation>
    </message>
    <message>
        <source>Armando la propuesta…</source>
        <translation>Building the proposal…</translation>
    </message>
    <message>
        <source>Nexvia está leyendo las escenas… %1/%2</source>
        <translation>Nexvia is reading the scenes… %1/%2</translation>
    </message>
    <message>
        <source>sin complicaciones</source>
        <translation>no complications</translation>
    </message>
</context>
<context>
    <name>Geocodificador</name>
    <message>
        <source>El servicio de mapas respondió con un error (%1).</source>
        <translation>The map service answered with an error (%1).</translation>
    </message>
    <message>
        <source>El servicio de mapas respondió algo que no se puede leer.</source>
        <translation>The map service answered something that cannot be read.</translation>
    </message>
</context>
<context>
    <name>GrafoInteracciones</name>
    <message>
        <source>Arrastra para mover y acerca o aleja con el trackpad. El tamaño de cada nodo refleja cuánto diálogo tiene ese personaje.</source>
        <translation>Drag to move, and zoom in or out with the trackpad. The size of each node reflects how much dialogue that character has.</translation>
    </message>
    <message>
        <source>Separación</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Centrar</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Nunca se encuentran</source>
        <translation>They never meet</translation>
    </message>
    <message>
        <source>%1 y %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>%1: %2 palabras, %3 escenas</source>
        <translation>%1: %2 words, %3 scenes</translation>
    </message>
</context>
<context>
    <name>GruposEscenas</name>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>GuardadoLocal</name>
    <message>
        <source>Nueva carpeta</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>(copia)</source>
        <translation>(copy)</translation>
    </message>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Ya hay un guion con ese nombre en esta carpeta.</source>
        <translation>There is already a script with that name in this folder.</translation>
    </message>
    <message>
        <source>No se pudo crear el guion en la carpeta «%1»: %2</source>
        <translation>Could not create the script in the folder “%1”: %2</translation>
    </message>
    <message>
        <source>No queda ningún nombre libre para «%1» en esta carpeta.</source>
        <translation>No free name is left for “%1” in this folder.</translation>
    </message>
</context>
<context>
    <name>GuardadoSeguro</name>
    <message>
        <source>No se pudo guardar «%1»: %2</source>
        <translation>Couldn&apos;t save “%1”: %2</translation>
    </message>
    <message>
        <source>No queda espacio en el disco.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>El archivo es más grande de lo que el disco permite.</source>
        <translation>The file is larger than the disk allows.</translation>
    </message>
    <message>
        <source>Se agotó el espacio que el disco te asigna.</source>
        <translation>You&apos;ve used up your disk quota.</translation>
    </message>
    <message>
        <source>No tienes permiso para escribir en esa carpeta.</source>
        <translation>You don&apos;t have permission to write to that folder.</translation>
    </message>
    <message>
        <source>El disco es de solo lectura.</source>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>La carpeta no existe.</source>
        <translation>The folder doesn&apos;t exist.</translation>
    </message>
    <message>
        <source>Ya hay una carpeta con ese nombre.</source>
        <translation>There is already a folder with that name.</translation>
    </message>
    <message>
        <source>Ya hay un archivo o una carpeta con ese nombre.</source>
        <translation>There is already a file or folder with that name.</translation>
    </message>
    <message>
        <source>El disco no respondió al escribir.</source>
        <translation>The disk didn&apos;t respond while writing.</translation>
    </message>
    <message>
        <source>No se pudo escribir en el disco (%1).</source>
        <translation>Couldn&apos;t write to the disk (%1).</translation>
    </message>
    <message>
        <source>El nombre del archivo es demasiado largo.</source>
        <translation>The file name is too long.</translation>
    </message>
</context>
<context>
    <name>GuardarPdf</name>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Valores separados por comas (*.csv)</source>
        <translation>Comma-separated values (*.csv)</translation>
    </message>
    <message>
        <source>No se pudo exportar</source>
        <translation>Could not export</translation>
    </message>
</context>
<context>
    <name>HallazgoCV</name>
    <message>
        <source>por revisar</source>
        <translation>to review</translation>
    </message>
    <message>
        <source>Estructura</source>
        <translation>Structure</translation>
    </message>
    <message>
        <source>Personaje</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>Conflicto</source>
        <translation>Conflict</translation>
    </message>
    <message>
        <source>Ritmo</source>
        <translation>Pacing</translation>
    </message>
    <message>
        <source>Planteamiento y pago</source>
        <translation>Setup and payoff</translation>
    </message>
    <message>
        <source>Diálogo</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Tono</source>
        <translation>Tone</translation>
    </message>
    <message>
        <source>Lógica</source>
        <translation>Logic</translation>
    </message>
    <message>
        <source>Tema</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Escena</source>
        <translation>Scene</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Continuidad</source>
        <translation>Continuity</translation>
    </message>
    <message>
        <source>Trama</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>Gancho</source>
        <translation>Hook</translation>
    </message>
    <message>
        <source>Arco</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>Me sirve</source>
        <translation>Useful</translation>
    </message>
    <message>
        <source>No me sirve</source>
        <translation>Not useful</translation>
    </message>
    <message>
        <source>Preguntar sobre esto</source>
        <translation>Ask about this</translation>
    </message>
    <message>
        <source>Sobre «%1»:</source>
        <translation>About «%1»:</translation>
    </message>
</context>
<context>
    <name>HitoCV</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar en la Biblia</source>
        <translation>Save in the bible</translation>
    </message>
    <message>
        <source>Enviar al Brivane</source>
        <translation>Send to Brivane</translation>
    </message>
    <message>
        <source>Loglines</source>
        <translation>Loglines</translation>
    </message>
    <message>
        <source>Sinopsis</source>
        <translation>Synopsis</translation>
    </message>
    <message>
        <source>Escaleta</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Premisa y motor de la serie</source>
        <translation>Series premise and engine</translation>
    </message>
    <message>
        <source>Arco de temporada</source>
        <translation>Season arc</translation>
    </message>
    <message>
        <source>Episodios</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>Piloto</source>
        <translation>Pilot</translation>
    </message>
    <message>
        <source>Editar y guardar en la Biblia</source>
        <translation>Edit and save in the bible</translation>
    </message>
    <message>
        <source>Elegir y editar</source>
        <translation>Choose and edit</translation>
    </message>
    <message>
        <source>Editar y guardar</source>
        <translation>Edit and save</translation>
    </message>
    <message>
        <source>Guardar en la ficha</source>
        <translation>Save in the project sheet</translation>
    </message>
    <message>
        <source>Guardar como arco de la temporada</source>
        <translation>Save as the season arc</translation>
    </message>
    <message>
        <source>Guardar como logline de la serie</source>
        <translation>Save as the series logline</translation>
    </message>
</context>
<context>
    <name>HojaBreakdownEscena</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>La escena ya no está en el guion.</source>
        <translation>The scene is no longer in the script.</translation>
    </message>
    <message>
        <source>Número de escena</source>
        <translation>Scene number</translation>
    </message>
    <message>
        <source>Int/Ext</source>
        <translation>Int/Ext</translation>
    </message>
    <message>
        <source>Día/Noche</source>
        <translation>Day/Night</translation>
    </message>
    <message>
        <source>Página</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Octavos</source>
        <translation>Eighths</translation>
    </message>
    <message>
        <source>Locación de la escena</source>
        <translation>Scene location</translation>
    </message>
    <message>
        <source>Set (encabezado)</source>
        <translation>Set (heading)</translation>
    </message>
    <message>
        <source>Locación</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Resumen de la escena…</source>
        <translation>Scene summary…</translation>
    </message>
    <message>
        <source>Resumen de la escena</source>
        <translation>Scene summary</translation>
    </message>
    <message>
        <source>p. ej. 5 o FB1</source>
        <translation>e.g. 5 or FB1</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>MM</translation>
    </message>
    <message>
        <source>p. ej. 3</source>
        <translation>e.g. 3</translation>
    </message>
    <message>
        <source>Tiempo estimado de rodaje</source>
        <translation>Estimated shooting time</translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Episodio</source>
        <translation>Episode</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Notas de producción sobre esta escena…</source>
        <translation>Production notes about this scene…</translation>
    </message>
    <message>
        <source>Hoja de desglose</source>
        <translation>Breakdown Sheet</translation>
    </message>
    <message>
        <source>Día del guion</source>
        <translation>Script day</translation>
    </message>
</context>
<context>
    <name>HojaNavegador</name>
    <message>
        <source>No se pudo abrir el navegador</source>
        <translation>Could not open the browser</translation>
    </message>
    <message>
        <source>Copia esta dirección y ábrela en tu navegador para iniciar sesión:</source>
        <translation>Copy this address and open it in your browser to sign in:</translation>
    </message>
    <message>
        <source>Copiar dirección</source>
        <translation>Copy Address</translation>
    </message>
</context>
<context>
    <name>HojaPendiente</name>
    <message>
        <source>Esta herramienta todavía no forma parte de esta versión.</source>
        <translation>This tool is not part of this version yet.</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>HojaPortada</name>
    <message>
        <source>escrito por</source>
        <translation>written by</translation>
    </message>
</context>
<context>
    <name>HojasNexvia</name>
    <message>
        <source>Desglosar automáticamente</source>
        <translation>Break Down Automatically</translation>
    </message>
    <message>
        <source>Revisar sugerencias de desglose</source>
        <translation>Review Breakdown Suggestions</translation>
    </message>
    <message>
        <source>Traducir guion</source>
        <translation>Translate Script</translation>
    </message>
    <message>
        <source>Notas de la traducción</source>
        <translation>Translation Notes</translation>
    </message>
</context>
<context>
    <name>HojasProyecto</name>
    <message>
        <source>Configuración de ortografía</source>
        <translation>Spelling Settings</translation>
    </message>
    <message>
        <source>Diccionario personal</source>
        <translation>Personal Dictionary</translation>
    </message>
    <message>
        <source>Detalles del proyecto</source>
        <translation>Project Details</translation>
    </message>
    <message>
        <source>Añadir elemento de desglose</source>
        <translation>Add Breakdown Element</translation>
    </message>
    <message>
        <source>Editar elemento de desglose</source>
        <translation>Edit Breakdown Element</translation>
    </message>
    <message>
        <source>Hoja de desglose</source>
        <translation>Breakdown Sheet</translation>
    </message>
    <message>
        <source>Elementos del proyecto</source>
        <translation>Project elements</translation>
    </message>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message>
        <source>Exportar notas en PDF</source>
        <translation>Export Notes as PDF</translation>
    </message>
    <message>
        <source>Grupos de escenas</source>
        <translation>Scene Groups</translation>
    </message>
    <message>
        <source>Sides</source>
        <translation>Sides</translation>
    </message>
    <message>
        <source>Elegir escenas del grupo</source>
        <translation>Choose the Group&apos;s Scenes</translation>
    </message>
    <message>
        <source>Stripboard General</source>
        <translation>General Stripboard</translation>
    </message>
    <message>
        <source>Calendario de rodaje</source>
        <translation>Shooting Calendar</translation>
    </message>
    <message>
        <source>Stripboard del calendario</source>
        <translation>Calendar Stripboard</translation>
    </message>
    <message>
        <source>Day out of days</source>
        <translation>Day Out of Days</translation>
    </message>
    <message>
        <source>Reportes y Strips</source>
        <translation>Reports and Strips</translation>
    </message>
</context>
<context>
    <name>HospitalCercano</name>
    <message>
        <source>Hospital cercano</source>
        <translation>Nearby hospital</translation>
    </message>
    <message>
        <source>Buscar dirección del hospital…</source>
        <translation>Search for the hospital&apos;s address…</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>📍 Más cercano</source>
        <translation>📍 Nearest</translation>
    </message>
    <message>
        <source>Con la ubicación de la locación en el mapa (pestaña Info), el más cercano se busca solo.</source>
        <translation>With the location&apos;s place on the map (Info tab), the nearest is found on its own.</translation>
    </message>
    <message>
        <source>Más cercanos (en línea recta, según el servicio de mapas):</source>
        <translation>Nearest (in a straight line, according to the map service):</translation>
    </message>
    <message>
        <source>No encontramos esa dirección.</source>
        <translation>We couldn&apos;t find that address.</translation>
    </message>
    <message>
        <source>No se pudo buscar ahora (el servicio de mapas no respondió). Inténtalo de nuevo en un momento.</source>
        <translation>The search couldn&apos;t run now (the map service didn&apos;t answer). Try again in a moment.</translation>
    </message>
    <message>
        <source>No encontramos hospitales registrados cerca de esta ubicación.</source>
        <translation>We found no hospitals listed near this location.</translation>
    </message>
    <message>
        <source>Tel. </source>
        <translation>Tel. </translation>
    </message>
    <message>
        <source>Buscando…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Buscar el hospital más cercano a la ubicación de la locación</source>
        <translation>Find the hospital nearest to the location&apos;s place</translation>
    </message>
    <message>
        <source>Pon primero la ubicación de la locación en el mapa (pestaña Info)</source>
        <translation>First put the location&apos;s place on the map (Info tab)</translation>
    </message>
    <message>
        <source>No se pudo conectar con el servicio de mapas.</source>
        <translation>Couldn&apos;t connect to the map service.</translation>
    </message>
</context>
<context>
    <name>Importable</name>
    <message>
        <source>«%1» está vacío: no hay ningún guion que importar.</source>
        <translation>“%1” is empty: there is no script to import.</translation>
    </message>
    <message>
        <source>«%1» no es un documento PDF.</source>
        <translation>“%1” is not a PDF document.</translation>
    </message>
    <message>
        <source>«%1» no es un archivo de texto, así que no puede ser un guion .%2.</source>
        <translation>“%1” is not a text file, so it can&apos;t be a .%2 script.</translation>
    </message>
    <message>
        <source>No se pudo importar «%1»: %2</source>
        <translation>Couldn&apos;t import “%1”: %2</translation>
    </message>
</context>
<context>
    <name>Inicio</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Nueva carpeta</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Renombrar…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Eliminar carpeta…</source>
        <translation>Delete Folder…</translation>
    </message>
    <message>
        <source>Nombre de la carpeta</source>
        <translation>Folder name</translation>
    </message>
    <message>
        <source>¿Eliminar la carpeta «%1»?</source>
        <translation>Delete the folder “%1”?</translation>
    </message>
    <message>
        <source>Sus guiones van a la papelera, donde puedes recuperarlos durante 30 días.</source>
        <translation>Its scripts go to the trash, where you can restore them for 30 days.</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Tus guiones de Tavorline y de este equipo.</source>
        <translation>Your Tavorline scripts and those on this computer.</translation>
    </message>
    <message>
        <source>Los últimos que abriste, de Tavorline y de este equipo.</source>
        <translation>The last ones you opened, from Tavorline and from this computer.</translation>
    </message>
    <message>
        <source>Los que marcaste con la estrella.</source>
        <translation>The ones you starred.</translation>
    </message>
    <message>
        <source>Tus guiones en Tavorline. Abre uno para escribir.</source>
        <translation>Your scripts on Tavorline. Open one to write.</translation>
    </message>
    <message>
        <source>Los guiones que otras personas compartieron contigo.</source>
        <translation>Scripts other people shared with you.</translation>
    </message>
    <message>
        <source>Los que todavía no subes a Tavorline: archivos .guion en la carpeta de este equipo.</source>
        <translation>The ones you have not uploaded to Tavorline yet: .guion files in this computer&apos;s folder.</translation>
    </message>
    <message>
        <source>Se borran para siempre a los 30 días. Puedes restaurarlos antes.</source>
        <translation>They are deleted forever after 30 days. You can restore them before then.</translation>
    </message>
    <message>
        <source>Aquí aparecerán los últimos guiones que abras</source>
        <translation>The last scripts you open will appear here</translation>
    </message>
    <message>
        <source>Abre un guion y lo tendrás a la mano.</source>
        <translation>Open a script and you will have it at hand.</translation>
    </message>
    <message>
        <source>Aquí aparecerán los guiones que fijes</source>
        <translation>The scripts you pin will appear here</translation>
    </message>
    <message>
        <source>Marca un guion con la estrella para tenerlo siempre arriba.</source>
        <translation>Star a script to always keep it at the top.</translation>
    </message>
    <message>
        <source>Aquí aparecerán los guiones que te compartan</source>
        <translation>Scripts shared with you will appear here</translation>
    </message>
    <message>
        <source>Cuando alguien te invite a su guion en Tavorline, lo verás en esta sección.</source>
        <translation>When someone invites you to their script on Tavorline, you will see it in this section.</translation>
    </message>
    <message>
        <source>Empieza tu primer guion</source>
        <translation>Start your first script</translation>
    </message>
    <message>
        <source>Crea uno con «Nuevo guion» o abre un archivo desde Archivo › Abrir.</source>
        <translation>Create one with “New Script” or open a file from File › Open.</translation>
    </message>
    <message>
        <source>Todos tus guiones</source>
        <translation>All your scripts</translation>
    </message>
    <message>
        <source>Ningún guion coincide con la búsqueda.</source>
        <translation>No script matches the search.</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Ver como cuadrícula o como lista</source>
        <translation>View as grid or as list</translation>
    </message>
    <message>
        <source>Cuadrícula</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Ordenar por</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Nuevo guion</source>
        <translation>New Script</translation>
    </message>
    <message>
        <source>Iniciar sesión</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Iniciar sesión con tu cuenta de Tavorline</source>
        <translation>Sign in with your Tavorline account</translation>
    </message>
    <message>
        <source>Ordenar: %1</source>
        <translation>Sort: %1</translation>
    </message>
    <message>
        <source>Nuevo guion en Tavorline (Ctrl+N)</source>
        <translation>New script on Tavorline (Ctrl+N)</translation>
    </message>
    <message>
        <source>Nuevo guion en este equipo (Ctrl+N)</source>
        <translation>New script on this computer (Ctrl+N)</translation>
    </message>
</context>
<context>
    <name>InicioCV</name>
    <message>
        <source>¿Por dónde empezamos?</source>
        <translation>Where do we start?</translation>
    </message>
    <message>
        <source>¿Qué quieres trabajar hoy?</source>
        <translation>What do you want to work on today?</translation>
    </message>
    <message>
        <source>Tengo un personaje</source>
        <translation>I have a character</translation>
    </message>
    <message>
        <source>Tengo una situación</source>
        <translation>I have a situation</translation>
    </message>
    <message>
        <source>Tengo un tema o una pregunta</source>
        <translation>I have a theme or a question</translation>
    </message>
    <message>
        <source>Tengo un mundo</source>
        <translation>I have a world</translation>
    </message>
    <message>
        <source>Tengo una imagen o una escena</source>
        <translation>I have an image or a scene</translation>
    </message>
    <message>
        <source>No tengo nada aún</source>
        <translation>I have nothing yet</translation>
    </message>
    <message>
        <source>¿Qué estructura narrativa le funciona a mi guion?</source>
        <translation>Which narrative structure works for my script?</translation>
    </message>
    <message>
        <source>Ayúdame a fortalecer a mis personajes</source>
        <translation>Help me strengthen my characters</translation>
    </message>
    <message>
        <source>Una pregunta a la vez. La historia sigue siendo tuya.</source>
        <translation>One question at a time. The story is still yours.</translation>
    </message>
    <message>
        <source>También puedes seleccionar texto en el guion y, con clic derecho, «Preguntar al Corvalis».</source>
        <translation>You can also select text in the script and, with a right click, choose «Ask Corvalis».</translation>
    </message>
</context>
<context>
    <name>ItemPropuesta</name>
    <message>
        <source>Agregar: «%1»</source>
        <translation>Add: “%1”</translation>
    </message>
    <message>
        <source>Borrar: «%1»</source>
        <translation>Delete: “%1”</translation>
    </message>
    <message>
        <source>Cambiar «%1» por «%2»</source>
        <translation>Change “%1” to “%2”</translation>
    </message>
</context>
<context>
    <name>LectorFountain</name>
    <message>
        <source>Escrito por</source>
        <translation>Written by</translation>
    </message>
</context>
<context>
    <name>LectorGuion</name>
    <message>
        <source>El archivo no tiene una estructura .guion válida.</source>
        <translation>The file does not have a valid .guion structure.</translation>
    </message>
</context>
<context>
    <name>LecturaVozAlta</name>
    <message>
        <source>No se pudo leer en voz alta: %1</source>
        <translation>Could not read aloud: %1</translation>
    </message>
    <message>
        <source>Escuchar esta voz</source>
        <translation>Listen to This Voice</translation>
    </message>
</context>
<context>
    <name>Lienzo</name>
    <message>
        <source>Limpiar revisión en la línea</source>
        <translation>Clear revision on this line</translation>
    </message>
    <message>
        <source>Eliminar marcador</source>
        <translation>Remove bookmark</translation>
    </message>
</context>
<context>
    <name>ListaGuiones</name>
    <message>
        <source>Título</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Proyecto</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Páginas</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Editado</source>
        <translation>Edited</translation>
    </message>
</context>
<context>
    <name>ListaPersonajes</name>
    <message>
        <source>Buscar personaje</source>
        <translation>Search character</translation>
    </message>
    <message>
        <source>Todavía no hay personajes: aparecen en cuanto alguien habla en el guion o se agregan a Reparto.</source>
        <translation>No characters yet: they appear as soon as someone speaks in the script or is added to Cast.</translation>
    </message>
</context>
<context>
    <name>Llavero</name>
    <message>
        <source>El llavero del sistema no guardó la sesión: este equipo no tiene ningún llavero compatible con Secret Service. Instala uno (GNOME Keyring o KWallet), ábrelo, desbloquéalo y vuelve a iniciar sesión.</source>
        <translation>The system keyring did not keep the session: this computer has no keyring compatible with Secret Service. Install one (GNOME Keyring or KWallet), open it, unlock it and sign in again.</translation>
    </message>
    <message>
        <source>El llavero del sistema no guardó la sesión: hace falta un llavero compatible con Secret Service (GNOME Keyring o KWallet) abierto y desbloqueado. Desbloquéalo y vuelve a iniciar sesión.</source>
        <translation>The system keyring did not keep the session: a keyring compatible with Secret Service (GNOME Keyring or KWallet), open and unlocked, is needed. Unlock it and sign in again.</translation>
    </message>
</context>
<context>
    <name>Locaciones</name>
    <message>
        <source>Candidata</source>
        <translation>Candidate</translation>
    </message>
    <message>
        <source>Visitada</source>
        <translation>Visited</translation>
    </message>
    <message>
        <source>Seleccionada</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>Confirmada</source>
        <translation>Confirmed</translation>
    </message>
    <message>
        <source>Descartada</source>
        <translation>Discarded</translation>
    </message>
    <message>
        <source>A esta locación le falta su número en el servicio; vuelve a abrirla.</source>
        <translation>This location has no number on the service; open it again.</translation>
    </message>
</context>
<context>
    <name>LocacionesSinConexion</name>
    <message>
        <source>Un cambio de una locación no se pudo guardar.</source>
        <translation>A change to a location could not be saved.</translation>
    </message>
</context>
<context>
    <name>MapaLocacion</name>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Buscar en el mapa</source>
        <translation>Search the map</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>No se pudo conectar con el servicio de mapas.</source>
        <translation>Couldn&apos;t connect to the map service.</translation>
    </message>
    <message>
        <source>O haz click en el mapa para marcarla directo.</source>
        <translation>Or click the map to mark it directly.</translation>
    </message>
    <message>
        <source>Buscando…</source>
        <translation>Searching…</translation>
    </message>
</context>
<context>
    <name>MapaWeb</name>
    <message>
        <source>No se pudieron cargar las teselas del mapa desde %1. Otro servidor de teselas se pone con el ajuste tl.mapas.teselas o la variable TAVORLINE_MAPAS_TESELAS.</source>
        <translation>The map tiles could not be loaded from %1. Another tile server is set with the setting tl.mapas.teselas or the variable TAVORLINE_MAPAS_TESELAS.</translation>
    </message>
</context>
<context>
    <name>MarcaConflicto</name>
    <message>
        <source>Conflicto de disponibilidad</source>
        <translation>Availability conflict</translation>
    </message>
    <message>
        <source>Posible conflicto de disponibilidad</source>
        <translation>Possible availability conflict</translation>
    </message>
</context>
<context>
    <name>MemoriasCV</name>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Memorias</source>
        <translation>Memories</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Algo que el Corvalis deba recordar…</source>
        <translation>Something Corvalis should remember…</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Todos tus guiones</source>
        <translation>All your scripts</translation>
    </message>
    <message>
        <source>Esta serie</source>
        <translation>This series</translation>
    </message>
    <message>
        <source>Este guion</source>
        <translation>This script</translation>
    </message>
    <message>
        <source>Todavía no hay memorias aquí.</source>
        <translation>No memories here yet.</translation>
    </message>
</context>
<context>
    <name>MensajeCV</name>
    <message>
        <source>Pensando…</source>
        <translation>Thinking…</translation>
    </message>
</context>
<context>
    <name>MenuStrip</name>
    <message>
        <source>Editar banner</source>
        <translation>Edit Banner</translation>
    </message>
    <message>
        <source>Duplicar</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Mover a Por asignar</source>
        <translation>Move to Unscheduled</translation>
    </message>
    <message>
        <source>Mover a Archivo</source>
        <translation>Move to Archive</translation>
    </message>
    <message>
        <source>Borrar banner</source>
        <translation>Delete Banner</translation>
    </message>
    <message>
        <source>Subir</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>Bajar</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Soltar</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Fijar (Nexvia no lo mueve)</source>
        <translation>Lock (Nexvia does not move it)</translation>
    </message>
    <message>
        <source>Mover al archivo</source>
        <translation>Move to the Archive</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Esta escena ya tiene todos los duplicados posibles (A–Z).</source>
        <translation>This scene already has every possible duplicate (A–Z).</translation>
    </message>
</context>
<context>
    <name>MenuTarjeta</name>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Quitar de Fijados</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Fijar</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Renombrar…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Cambiar póster…</source>
        <translation>Change Poster…</translation>
    </message>
    <message>
        <source>Quitar póster</source>
        <translation>Remove Poster</translation>
    </message>
    <message>
        <source>Agregar póster…</source>
        <translation>Add Poster…</translation>
    </message>
    <message>
        <source>Mover a la papelera</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Mover %1 guiones a la papelera</source>
        <translation>Move %1 Scripts to the Trash</translation>
    </message>
    <message>
        <source>Subir a Tavorline</source>
        <translation>Upload to Tavorline</translation>
    </message>
    <message>
        <source>Quitar copia sin conexión</source>
        <translation>Remove Offline Copy</translation>
    </message>
    <message>
        <source>Disponible sin conexión</source>
        <translation>Available offline</translation>
    </message>
    <message>
        <source>Mover a</source>
        <translation>Move To</translation>
    </message>
    <message>
        <source>Guiones</source>
        <translation>Scripts</translation>
    </message>
</context>
<context>
    <name>MenusEditor</name>
    <message>
        <source>Ocultar la barra de formato</source>
        <translation>Hide the Format Bar</translation>
    </message>
    <message>
        <source>Eliminar marcador de escena</source>
        <translation>Remove Scene Bookmark</translation>
    </message>
    <message>
        <source>Ocultar índice de escenas</source>
        <translation>Hide Scene Index</translation>
    </message>
    <message>
        <source>Mostrar notas</source>
        <translation>Show Notes</translation>
    </message>
    <message>
        <source>Mostrar barra de minutos estimados</source>
        <translation>Show Estimated Minutes Bar</translation>
    </message>
    <message>
        <source>Salir del modo revisión</source>
        <translation>Exit Revision Mode</translation>
    </message>
    <message>
        <source>Abrir (.guion)</source>
        <translation>Open (.guion)</translation>
    </message>
    <message>
        <source>Importar</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Archivo .fdx</source>
        <translation>.fdx File</translation>
    </message>
    <message>
        <source>Archivo .fountain</source>
        <translation>.fountain File</translation>
    </message>
    <message>
        <source>Archivo .pdf</source>
        <translation>.pdf File</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Como .GUION</source>
        <translation>As .GUION</translation>
    </message>
    <message>
        <source>Como PDF</source>
        <translation>As PDF</translation>
    </message>
    <message>
        <source>PDF subrayado</source>
        <translation>Underlined PDF</translation>
    </message>
    <message>
        <source>Como .FDX</source>
        <translation>As .FDX</translation>
    </message>
    <message>
        <source>Como .fountain</source>
        <translation>As .fountain</translation>
    </message>
    <message>
        <source>Como .docx</source>
        <translation>As .docx</translation>
    </message>
    <message>
        <source>Notas…</source>
        <translation>Notes…</translation>
    </message>
    <message>
        <source>Reportes y Strips…</source>
        <translation>Reports and Strips…</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Renombrar…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Duplicar guion</source>
        <translation>Duplicate Script</translation>
    </message>
    <message>
        <source>Enviar guion a la papelera</source>
        <translation>Move Script to Trash</translation>
    </message>
    <message>
        <source>Quitar de Compartidos conmigo</source>
        <translation>Remove from Shared with Me</translation>
    </message>
    <message>
        <source>Deshacer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rehacer</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Cortar</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Pegar</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Seleccionar todo</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Buscar y reemplazar...</source>
        <translation>Find and Replace...</translation>
    </message>
    <message>
        <source>Insertar</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Salto de página</source>
        <translation>Page Break</translation>
    </message>
    <message>
        <source>Diálogo dual</source>
        <translation>Dual Dialogue</translation>
    </message>
    <message>
        <source>Insertar marcador de escena</source>
        <translation>Insert Scene Bookmark</translation>
    </message>
    <message>
        <source>Añadir nota</source>
        <translation>Add Note</translation>
    </message>
    <message>
        <source>Añadir elemento…</source>
        <translation>Add Element…</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Editar portada</source>
        <translation>Edit Title Page</translation>
    </message>
    <message>
        <source>Marca de agua...</source>
        <translation>Watermark...</translation>
    </message>
    <message>
        <source>Ocultar barra de minutos estimados</source>
        <translation>Hide Estimated Minutes Bar</translation>
    </message>
    <message>
        <source>Ocultar notas</source>
        <translation>Hide Notes</translation>
    </message>
    <message>
        <source>Modo noche</source>
        <translation>Night Mode</translation>
    </message>
    <message>
        <source>Modo enfoque</source>
        <translation>Focus Mode</translation>
    </message>
    <message>
        <source>Encabezados y pies de página</source>
        <translation>Headers and Footers</translation>
    </message>
    <message>
        <source>Configuración...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Formato y Herramientas</source>
        <translation>Format and Tools</translation>
    </message>
    <message>
        <source>Mostrar la barra de formato</source>
        <translation>Show the Format Bar</translation>
    </message>
    <message>
        <source>Mostrar índice de escenas</source>
        <translation>Show Scene Index</translation>
    </message>
    <message>
        <source>Estructuras narrativas…</source>
        <translation>Narrative Structures…</translation>
    </message>
    <message>
        <source>Personajes…</source>
        <translation>Characters…</translation>
    </message>
    <message>
        <source>Elementos…</source>
        <translation>Elements…</translation>
    </message>
    <message>
        <source>Locaciones…</source>
        <translation>Locations…</translation>
    </message>
    <message>
        <source>Stripboard General…</source>
        <translation>General Stripboard…</translation>
    </message>
    <message>
        <source>Calendario…</source>
        <translation>Calendar…</translation>
    </message>
    <message>
        <source>Stripboard…</source>
        <translation>Stripboard…</translation>
    </message>
    <message>
        <source>Day Out of Days…</source>
        <translation>Day Out of Days…</translation>
    </message>
    <message>
        <source>Ortografía</source>
        <translation>Spelling</translation>
    </message>
    <message>
        <source>Revisar ortografía</source>
        <translation>Check Spelling</translation>
    </message>
    <message>
        <source>Configuración de ortografía…</source>
        <translation>Spelling Settings…</translation>
    </message>
    <message>
        <source>Diccionario personal…</source>
        <translation>Personal Dictionary…</translation>
    </message>
    <message>
        <source>Estadísticas…</source>
        <translation>Statistics…</translation>
    </message>
    <message>
        <source>Leer en voz alta…</source>
        <translation>Read Aloud…</translation>
    </message>
    <message>
        <source>Sprint de escritura…</source>
        <translation>Writing Sprint…</translation>
    </message>
    <message>
        <source>Sides…</source>
        <translation>Sides…</translation>
    </message>
    <message>
        <source>Proyecto</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Compartir…</source>
        <translation>Share…</translation>
    </message>
    <message>
        <source>Editar número de escena</source>
        <translation>Edit Scene Number</translation>
    </message>
    <message>
        <source>Omitir escena</source>
        <translation>Omit Scene</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Escenas agrupadas</source>
        <translation>Grouped Scenes</translation>
    </message>
    <message>
        <source>Modo revisión</source>
        <translation>Revision Mode</translation>
    </message>
    <message>
        <source>Ver revisiones anteriores</source>
        <translation>View Previous Revisions</translation>
    </message>
    <message>
        <source>Detalles del proyecto…</source>
        <translation>Project Details…</translation>
    </message>
    <message>
        <source>Nexvia</source>
        <translation>Nexvia</translation>
    </message>
    <message>
        <source>Corvalis</source>
        <translation>Corvalis</translation>
    </message>
    <message>
        <source>Desglosar automáticamente</source>
        <translation>Break Down Automatically</translation>
    </message>
    <message>
        <source>Revisar desglose</source>
        <translation>Review Breakdown</translation>
    </message>
    <message>
        <source>Agendar strips en el calendario</source>
        <translation>Schedule Strips on the Calendar</translation>
    </message>
    <message>
        <source>Traducir guion</source>
        <translation>Translate Script</translation>
    </message>
    <message>
        <source>Atajos de teclado</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
</context>
<context>
    <name>MesCalendario</name>
    <message>
        <source>Mes anterior</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>Mes siguiente</source>
        <translation>Next month</translation>
    </message>
</context>
<context>
    <name>ModeloElementos</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Elemento</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Actor</translation>
    </message>
    <message>
        <source>Apariciones</source>
        <translation>Appearances</translation>
    </message>
</context>
<context>
    <name>MotivosControles</name>
    <message>
        <source>Sólo quien puede editar el guion puede cambiar esto.</source>
        <translation>Only someone who can edit the script can change this.</translation>
    </message>
</context>
<context>
    <name>MotivosMenu</name>
    <message>
        <source>Sube el guion a Tavorline para hacer sprints de escritura.</source>
        <translation>Upload the script to Tavorline to run writing sprints.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar el modo revisión.</source>
        <translation>Upload the script to Tavorline to use revision mode.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para guardar y ver sus revisiones.</source>
        <translation>Upload the script to Tavorline to save and view its revisions.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para compartirlo.</source>
        <translation>Upload the script to Tavorline to share it.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar las estructuras narrativas.</source>
        <translation>Upload the script to Tavorline to use story structures.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar Nexvia.</source>
        <translation>Upload the script to Tavorline to use Nexvia.</translation>
    </message>
    <message>
        <source>Un guion de este equipo no está en «Compartidos conmigo».</source>
        <translation>A script on this computer is not in “Shared with Me”.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar esta función.</source>
        <translation>Upload the script to Tavorline to use this feature.</translation>
    </message>
    <message>
        <source>Este asistente de Nexvia todavía no está en esta versión de la aplicación.</source>
        <translation>This Nexvia assistant is not in this version of the app yet.</translation>
    </message>
    <message>
        <source>Este formato todavía no se puede exportar desde esta versión de la aplicación.</source>
        <translation>This format can&apos;t be exported from this version of the app yet.</translation>
    </message>
    <message>
        <source>Todavía no está en esta versión de la aplicación.</source>
        <translation>Not in this version of the app yet.</translation>
    </message>
    <message>
        <source>Esta acción es del editor web de Tavorline.</source>
        <translation>This action belongs to Tavorline&apos;s web editor.</translation>
    </message>
    <message>
        <source>La aplicación web no ofrece esta acción en este momento.</source>
        <translation>The web app doesn&apos;t offer this action right now.</translation>
    </message>
    <message>
        <source>Sólo se recarga una página de la aplicación web, y esta ventana no muestra ninguna.</source>
        <translation>Only a page of the web app can be reloaded, and this window shows none.</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar las locaciones.</source>
        <translation>Upload the script to Tavorline to use locations.</translation>
    </message>
    <message>
        <source>Haz clic en las páginas del guion o en un campo de texto para cortar, copiar, pegar o seleccionar en él.</source>
        <translation>Click the script's pages or a text field to cut, copy, paste or select in it.</translation>
    </message>
    <message>
        <source>No hay texto seleccionado en el campo.</source>
        <translation>No text is selected in the field.</translation>
    </message>
    <message>
        <source>Este campo sólo se puede leer.</source>
        <translation>This field is read-only.</translation>
    </message>
    <message>
        <source>No hay texto seleccionado en el guion.</source>
        <translation>No text is selected in the script.</translation>
    </message>
    <message>
        <source>No hay texto en el portapapeles.</source>
        <translation>There is no text on the clipboard.</translation>
    </message>
    <message>
        <source>Sólo quien puede editar el guion puede cambiar esto.</source>
        <translation>Only someone who can edit the script can change this.</translation>
    </message>
</context>
<context>
    <name>Navegador</name>
    <message>
        <source>No se pudo abrir la página: %1</source>
        <translation>Could not open the page: %1</translation>
    </message>
    <message>
        <source>el servidor tardó demasiado en responder.</source>
        <translation>the server took too long to respond.</translation>
    </message>
    <message>
        <source>La página dejó de responder.</source>
        <translation>The page stopped responding.</translation>
    </message>
    <message>
        <source>el servidor rechazó la conexión.</source>
        <translation>the server refused the connection.</translation>
    </message>
    <message>
        <source>no se encontró el servidor.</source>
        <translation>the server was not found.</translation>
    </message>
    <message>
        <source>no hay conexión a internet.</source>
        <translation>there is no internet connection.</translation>
    </message>
    <message>
        <source>error %1.</source>
        <translation>error %1.</translation>
    </message>
</context>
<context>
    <name>Nexvia</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Desglosar automáticamente</source>
        <translation>Break Down Automatically</translation>
    </message>
    <message>
        <source>No se pudo terminar el desglose</source>
        <translation>The breakdown could not be finished</translation>
    </message>
    <message>
        <source>Revisión terminada</source>
        <translation>Review Finished</translation>
    </message>
    <message>
        <source>No encontramos omisiones ni nada que corregir en el desglose.</source>
        <translation>We found nothing missing and nothing to correct in the breakdown.</translation>
    </message>
    <message>
        <source>Desglose terminado</source>
        <translation>Breakdown Finished</translation>
    </message>
    <message>
        <source>No encontramos elementos nuevos para el desglose: lo que hay en el guion ya está desglosado.</source>
        <translation>We found no new elements for the breakdown: everything in the script is already broken down.</translation>
    </message>
    <message>
        <source>¿Detener la traducción?</source>
        <translation>Stop the translation?</translation>
    </message>
    <message>
        <source>No se creará la copia traducida.</source>
        <translation>The translated copy will not be created.</translation>
    </message>
    <message>
        <source>Detener</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>El servicio respondió con un guion que no se puede abrir.</source>
        <translation>The service answered with a script that cannot be opened.</translation>
    </message>
</context>
<context>
    <name>NivelCV</name>
    <message>
        <source>Recomendado</source>
        <translation>Recommended</translation>
    </message>
    <message>
        <source>Nivel de análisis</source>
        <translation>Analysis level</translation>
    </message>
    <message>
        <source>Estándar</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>NombreGrupo</name>
    <message>
        <source>Nombre del grupo</source>
        <translation>Group name</translation>
    </message>
</context>
<context>
    <name>Notas</name>
    <message>
        <source>hace un momento</source>
        <translation>a moment ago</translation>
    </message>
    <message>
        <source>hace %1 min</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>hace %1 h</source>
        <translation>%1 h ago</translation>
    </message>
    <message>
        <source>ayer</source>
        <translation>yesterday</translation>
    </message>
</context>
<context>
    <name>NotasDeEscena</name>
    <message>
        <source>Sin notas todavía.</source>
        <translation>No notes yet.</translation>
    </message>
</context>
<context>
    <name>OpcionesEnfoque</name>
    <message>
        <source>Todo menos la escena donde escribes</source>
        <translation>Everything but the scene you are writing</translation>
    </message>
    <message>
        <source>Todo menos el renglón donde escribes</source>
        <translation>Everything but the line you are writing</translation>
    </message>
    <message>
        <source>No atenuar nada</source>
        <translation>Dim nothing</translation>
    </message>
    <message>
        <source>Atenuar lo demás</source>
        <translation>Dim everything else</translation>
    </message>
    <message>
        <source>Mantener a media pantalla el renglón donde escribes</source>
        <translation>Keep the line you are writing at mid-screen</translation>
    </message>
    <message>
        <source>Mostrar el sprint</source>
        <translation>Show the sprint</translation>
    </message>
    <message>
        <source>Como un círculo pequeño en una esquina. Aunque no lo veas, sigue contando, y al terminar te avisa.</source>
        <translation>As a small circle in a corner. Even when you don&apos;t see it, it keeps counting, and tells you when it finishes.</translation>
    </message>
    <message>
        <source>Ocultar mientras escribes</source>
        <translation>Hide while you write</translation>
    </message>
    <message>
        <source>Notas y sugerencias al margen</source>
        <translation>Notes and suggestions in the margin</translation>
    </message>
    <message>
        <source>Marcas de ortografía</source>
        <translation>Spelling marks</translation>
    </message>
</context>
<context>
    <name>OpcionesGrupo</name>
    <message>
        <source>Separar escena </source>
        <translation>Split scene </translation>
    </message>
    <message>
        <source>Desagrupar</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Agrupar escenas</source>
        <translation>Group Scenes</translation>
    </message>
</context>
<context>
    <name>Orden</name>
    <message>
        <source>Último editado</source>
        <translation>Last edited</translation>
    </message>
    <message>
        <source>Título</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>PanelIndiceEscenas</name>
    <message>
        <source>Elige una escena arriba para ver su detalle.</source>
        <translation>Choose a scene above to see its detail.</translation>
    </message>
    <message>
        <source>Índice de escenas</source>
        <translation>Scene Index</translation>
    </message>
    <message>
        <source>Ver stripboard</source>
        <translation>View Stripboard</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>INT/EXT</source>
        <translation>INT/EXT</translation>
    </message>
    <message>
        <source>Escena</source>
        <translation>Scene Heading</translation>
    </message>
    <message>
        <source>Tiempo</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Pág</source>
        <translation>Pg</translation>
    </message>
    <message>
        <source>8vos</source>
        <translation>8ths</translation>
    </message>
    <message>
        <source>Ninguna escena cumple todos los filtros activos a la vez.</source>
        <translation>No scene matches all the active filters at once.</translation>
    </message>
    <message>
        <source>Sin escenas todavía.</source>
        <translation>No scenes yet.</translation>
    </message>
    <message>
        <source>Quitar filtro de marcador</source>
        <translation>Clear bookmark filter</translation>
    </message>
    <message>
        <source>Mostrar sólo escenas con marcador</source>
        <translation>Show only scenes with a bookmark</translation>
    </message>
    <message>
        <source>Quitar filtro de notas</source>
        <translation>Clear notes filter</translation>
    </message>
    <message>
        <source>Mostrar sólo escenas con notas</source>
        <translation>Show only scenes with notes</translation>
    </message>
    <message>
        <source>Enviar a la izquierda</source>
        <translation>Move to the Left</translation>
    </message>
    <message>
        <source>Enviar a la derecha</source>
        <translation>Move to the Right</translation>
    </message>
</context>
<context>
    <name>PanelLectura</name>
    <message>
        <source>Encabezados de escena y actos</source>
        <translation>Scene headings and acts</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Acotaciones (paréntesis)</source>
        <translation>Parentheticals</translation>
    </message>
    <message>
        <source>Transiciones</source>
        <translation>Transitions</translation>
    </message>
    <message>
        <source>Decir el nombre del personaje antes de su diálogo</source>
        <translation>Say the character&apos;s name before their dialogue</translation>
    </message>
    <message>
        <source>Lectura en voz alta</source>
        <translation>Read Aloud</translation>
    </message>
    <message>
        <source>Minimizar</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Escena anterior</source>
        <translation>Previous scene</translation>
    </message>
    <message>
        <source>Leer</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Detener</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Escena siguiente</source>
        <translation>Next scene</translation>
    </message>
    <message>
        <source>Empezar desde</source>
        <translation>Start from</translation>
    </message>
    <message>
        <source>el cursor</source>
        <translation>the cursor</translation>
    </message>
    <message>
        <source>el inicio</source>
        <translation>the beginning</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Qué leer</source>
        <translation>What to read</translation>
    </message>
    <message>
        <source>Los diálogos siempre se leen. Las escenas omitidas, nunca.</source>
        <translation>Dialogue is always read. Omitted scenes, never.</translation>
    </message>
    <message>
        <source>Voces</source>
        <translation>Voices</translation>
    </message>
    <message>
        <source>Repartir las voces de nuevo</source>
        <translation>Deal Out the Voices Again</translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>En pausa</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Leyendo</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>Mostrar voces y opciones</source>
        <translation>Show voices and options</translation>
    </message>
    <message>
        <source>Narrador</source>
        <translation>Narrator</translation>
    </message>
    <message>
        <source>Este guion todavía no tiene diálogos: sólo se oirá el narrador.</source>
        <translation>This script has no dialogue yet: only the narrator will be heard.</translation>
    </message>
    <message>
        <source>Probar</source>
        <translation>Try</translation>
    </message>
</context>
<context>
    <name>PanelNotas</name>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Todavía no hay notas resueltas.</source>
        <translation>No resolved notes yet.</translation>
    </message>
    <message>
        <source>No hay notas abiertas.</source>
        <translation>There are no open notes.</translation>
    </message>
    <message>
        <source>Abiertas (%1)</source>
        <translation>Open (%1)</translation>
    </message>
    <message>
        <source>Resueltas (%1)</source>
        <translation>Resolved (%1)</translation>
    </message>
    <message>
        <source>Sugerencias (%1)</source>
        <translation>Suggestions (%1)</translation>
    </message>
    <message>
        <source>Ir a la nota en el guion</source>
        <translation>Go to the note in the script</translation>
    </message>
    <message>
        <source>1 respuesta</source>
        <translation>1 reply</translation>
    </message>
    <message>
        <source>%1 respuestas</source>
        <translation>%1 replies</translation>
    </message>
    <message>
        <source>Responder</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Resuelta por %1</source>
        <translation>Resolved by %1</translation>
    </message>
    <message>
        <source>Resolver</source>
        <translation>Resolve</translation>
    </message>
    <message>
        <source>Reabrir</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <source>No hay sugerencias pendientes.</source>
        <translation>There are no pending suggestions.</translation>
    </message>
    <message>
        <source>Aceptar todas</source>
        <translation>Accept all</translation>
    </message>
    <message>
        <source>Rechazar todas</source>
        <translation>Reject all</translation>
    </message>
    <message>
        <source>%1 sugiere</source>
        <translation>%1 suggests</translation>
    </message>
    <message>
        <source>Rechazar</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Retirar</source>
        <translation>Withdraw</translation>
    </message>
</context>
<context>
    <name>PanelRevisiones</name>
    <message>
        <source>Revisiones anteriores</source>
        <translation>Earlier revisions</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Versión actual</source>
        <translation>Current version</translation>
    </message>
    <message>
        <source>La que estás editando</source>
        <translation>The one you are editing</translation>
    </message>
    <message>
        <source>Cargando…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Restaurar a esta revisión</source>
        <translation>Restore to this revision</translation>
    </message>
    <message>
        <source>Crear nuevo guion a partir de esta revisión</source>
        <translation>Create a new script from this revision</translation>
    </message>
    <message>
        <source>Esta revisión vuelve a ser la vigente.</source>
        <translation>This revision becomes the current one again.</translation>
    </message>
    <message>
        <source>La revisión posterior (la que estás editando) se borra: va a la papelera, de donde puedes recuperarla durante 30 días.</source>
        <translation>The later revision (the one you are editing) is deleted: it goes to the trash, where you can recover it for 30 days.</translation>
    </message>
    <message>
        <source>Las %1 revisiones posteriores (incluida la que estás editando) se borran: van a la papelera, de donde puedes recuperarlas durante 30 días.</source>
        <translation>The %1 later revisions (including the one you are editing) are deleted: they go to the trash, where you can recover them for 30 days.</translation>
    </message>
    <message>
        <source>Restaurar a «%1»</source>
        <translation>Restore to “%1”</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Restaurar</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>PantallaInicioSesion</name>
    <message>
        <source>Entrar</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Iniciar sesión</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Termina en la ventana de inicio de sesión y toca &lt;b&gt;Conectar&lt;/b&gt;.</source>
        <translation>Finish in the sign-in window and click &lt;b&gt;Connect&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Funciona con tu correo y contraseña o con Google.</source>
        <translation>Works with your email and password or with Google.</translation>
    </message>
    <message>
        <source>Copiar la dirección de inicio de sesión</source>
        <translation>Copy the sign-in address</translation>
    </message>
    <message>
        <source>Dirección copiada: pégala en tu navegador</source>
        <translation>Address copied: paste it into your browser</translation>
    </message>
</context>
<context>
    <name>PapeleraSegura</name>
    <message>
        <source>La papelera del escritorio no está disponible.</source>
        <translation>The desktop Trash is not available.</translation>
    </message>
    <message>
        <source>No se pudo mover a la papelera.</source>
        <translation>Couldn&apos;t move it to the Trash.</translation>
    </message>
</context>
<context>
    <name>PastillaEscena</name>
    <message>
        <source>esc. </source>
        <translation>sc. </translation>
    </message>
</context>
<context>
    <name>PastillasNexvia</name>
    <message>
        <source>Detener el desglose automático</source>
        <translation>Stop the Automatic Breakdown</translation>
    </message>
    <message>
        <source>Revisar sugerencias de desglose</source>
        <translation>Review Breakdown Suggestions</translation>
    </message>
    <message>
        <source>Revisando</source>
        <translation>Reviewing</translation>
    </message>
    <message>
        <source>Analizando</source>
        <translation>Analyzing</translation>
    </message>
    <message>
        <source>Unificando…</source>
        <translation>Merging…</translation>
    </message>
    <message>
        <source>Deteniendo…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>Revisando %1/%2</source>
        <translation>Reviewing %1/%2</translation>
    </message>
    <message>
        <source>Revisando…</source>
        <translation>Reviewing…</translation>
    </message>
    <message>
        <source>Analizando…</source>
        <translation>Analyzing…</translation>
    </message>
    <message>
        <source>Analizando %1/%2</source>
        <translation>Analyzing %1/%2</translation>
    </message>
    <message>
        <source>%1 está desglosando el guion automáticamente.</source>
        <translation>%1 is breaking down the script automatically.</translation>
    </message>
    <message>
        <source>Desglose automático: %1 de %2 partes analizadas. Puedes seguir escribiendo; las sugerencias aparecen al terminar.</source>
        <translation>Automatic breakdown: %1 of %2 parts analyzed. You can keep writing; the suggestions appear when it finishes.</translation>
    </message>
    <message>
        <source>Revisar sugerencias de desglose (%1)</source>
        <translation>Review Breakdown Suggestions (%1)</translation>
    </message>
</context>
<context>
    <name>PdfGuion</name>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Este guion lleva una marca de agua forense: el PDF lo hace Tavorline y hace falta conexión a internet.</source>
        <translation>This script carries a forensic watermark: Tavorline makes the PDF and an internet connection is needed.</translation>
    </message>
    <message>
        <source>Este guion lleva una marca de agua forense: sólo se exporta en PDF, con conexión a internet.</source>
        <translation>This script carries a forensic watermark: it can only be exported as PDF, with an internet connection.</translation>
    </message>
    <message>
        <source>Imprimiendo…</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PdfReporte</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>PieSincronizacion</name>
    <message>
        <source>Sincronizar</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Iniciar sesión en Tavorline</source>
        <translation>Sign in to Tavorline</translation>
    </message>
    <message>
        <source>Sin sesión en Tavorline</source>
        <translation>Not signed in to Tavorline</translation>
    </message>
    <message>
        <source>Sincronizando…</source>
        <translation>Syncing…</translation>
    </message>
    <message>
        <source>Sin conexión</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>1 cambio sin enviar</source>
        <translation>1 unsent change</translation>
    </message>
    <message>
        <source>%1 cambios sin enviar</source>
        <translation>%1 unsent changes</translation>
    </message>
    <message>
        <source>Sin sincronizar todavía</source>
        <translation>Not synced yet</translation>
    </message>
    <message>
        <source>Sincronizado hace un momento</source>
        <translation>Synced a moment ago</translation>
    </message>
    <message>
        <source>Sincronizado %1</source>
        <translation>Synced %1</translation>
    </message>
    <message>
        <source>¿Subir también tu guion de «Sólo en este equipo» a Tavorline?</source>
        <translation>Also upload your script from “Only on this computer” to Tavorline?</translation>
    </message>
    <message>
        <source>¿Subir también tus %1 guiones de «Sólo en este equipo» a Tavorline?</source>
        <translation>Also upload your %1 scripts from “Only on this computer” to Tavorline?</translation>
    </message>
    <message>
        <source>Pasan a Tavorline y se guardan en este equipo como su copia sin conexión. Para subir sólo algunos, usa «Subir a Tavorline» en cada uno.</source>
        <translation>They move to Tavorline and are kept on this computer as their offline copy. To upload only some, use “Upload to Tavorline” on each one.</translation>
    </message>
    <message>
        <source>Subir todos</source>
        <translation>Upload All</translation>
    </message>
    <message>
        <source>Sólo sincronizar</source>
        <translation>Just Sync</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Inicia sesión para sincronizar con Tavorline.</source>
        <translation>Sign in to sync with Tavorline.</translation>
    </message>
    <message>
        <source>Ya se está sincronizando.</source>
        <translation>Already syncing.</translation>
    </message>
</context>
<context>
    <name>PistaDuracion</name>
    <message>
        <source>Clic para ir a esta parte del guion</source>
        <translation>Click to go to this part of the script</translation>
    </message>
</context>
<context>
    <name>Plural</name>
    <message>
        <source>1 guion</source>
        <translation>1 script</translation>
    </message>
    <message>
        <source>%1 guiones</source>
        <translation>%1 scripts</translation>
    </message>
    <message>
        <source>1 escena</source>
        <translation>1 scene</translation>
    </message>
    <message>
        <source>%1 escenas</source>
        <translation>%1 scenes</translation>
    </message>
    <message>
        <source>1 escena juntos</source>
        <translation>1 scene together</translation>
    </message>
    <message>
        <source>%1 escenas juntos</source>
        <translation>%1 scenes together</translation>
    </message>
</context>
<context>
    <name>PorAsignar</name>
    <message>
        <source>Por asignar</source>
        <translation>Unscheduled</translation>
    </message>
    <message>
        <source>Ordenar Strips</source>
        <translation>Sort Strips</translation>
    </message>
    <message>
        <source>Por número</source>
        <translation>By number</translation>
    </message>
    <message>
        <source>Por locación</source>
        <translation>By location</translation>
    </message>
    <message>
        <source>Por set</source>
        <translation>By set</translation>
    </message>
    <message>
        <source>Por tiempo (Día/Noche)</source>
        <translation>By time (Day/Night)</translation>
    </message>
    <message>
        <source>+ Banner</source>
        <translation>+ Banner</translation>
    </message>
    <message>
        <source>Agendar con Nexvia</source>
        <translation>Schedule with Nexvia</translation>
    </message>
    <message>
        <source>Todas las escenas están agendadas.</source>
        <translation>Every scene is scheduled.</translation>
    </message>
</context>
<context>
    <name>Portada</name>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Escrito por</source>
        <translation>Written by</translation>
    </message>
    <message>
        <source>Versión:</source>
        <translation>Version:</translation>
    </message>
</context>
<context>
    <name>ProduccionGuion</name>
    <message>
        <source>Fin del Día %1 de rodaje.</source>
        <translation>End of shoot day %1.</translation>
    </message>
    <message>
        <source>Fin del día de rodaje.</source>
        <translation>End of shoot day.</translation>
    </message>
    <message>
        <source>%1 Págs</source>
        <translation>%1 Pgs</translation>
    </message>
    <message>
        <source>Tiempo estimado: %1</source>
        <translation>Estimated time: %1</translation>
    </message>
</context>
<context>
    <name>PropuestaAgenda</name>
    <message>
        <source>por sus octavos</source>
        <translation>by its eighths</translation>
    </message>
    <message>
        <source>por su desglose: %1</source>
        <translation>by its breakdown: %1</translation>
    </message>
    <message>
        <source>No hay strips que se puedan mover: todos están fijados.</source>
        <translation>There are no strips that can be moved: they are all locked.</translation>
    </message>
    <message>
        <source>No hay strips por asignar.</source>
        <translation>There are no unscheduled strips.</translation>
    </message>
    <message>
        <source>No hay días de rodaje entre el inicio y el fin del rodaje (sin días libres, de viaje ni feriados).</source>
        <translation>There are no shooting days between the start and the end of the shoot (no days off, travel days or holidays).</translation>
    </message>
</context>
<context>
    <name>RecuerdoCV</name>
    <message>
        <source>Mejor en todos</source>
        <translation>Better in all</translation>
    </message>
    <message>
        <source>Mejor en toda la serie</source>
        <translation>Better in the whole series</translation>
    </message>
    <message>
        <source>Mejor sólo en este</source>
        <translation>Better only in this one</translation>
    </message>
    <message>
        <source>en todos tus guiones</source>
        <translation>in all your scripts</translation>
    </message>
    <message>
        <source>en toda la serie</source>
        <translation>in the whole series</translation>
    </message>
    <message>
        <source>en este guion</source>
        <translation>in this script</translation>
    </message>
    <message>
        <source>¿Recordar esto %1?</source>
        <translation>Remember this %1?</translation>
    </message>
    <message>
        <source>Recordar</source>
        <translation>Remember</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>RedactarCV</name>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Más poético</source>
        <translation>More poetic</translation>
    </message>
    <message>
        <source>Más seco</source>
        <translation>Drier</translation>
    </message>
    <message>
        <source>Más tenso</source>
        <translation>Tenser</translation>
    </message>
    <message>
        <source>Con humor</source>
        <translation>With humour</translation>
    </message>
    <message>
        <source>Más coloquial</source>
        <translation>More colloquial</translation>
    </message>
    <message>
        <source>Más imagen</source>
        <translation>More imagery</translation>
    </message>
    <message>
        <source>Más subtexto</source>
        <translation>More subtext</translation>
    </message>
    <message>
        <source>Más tensión</source>
        <translation>More tension</translation>
    </message>
    <message>
        <source>Más atmósfera</source>
        <translation>More atmosphere</translation>
    </message>
    <message>
        <source>Sólo lo esencial</source>
        <translation>Only the essentials</translation>
    </message>
    <message>
        <source>Conservar el diálogo</source>
        <translation>Keep the dialogue</translation>
    </message>
    <message>
        <source>Conservar la imagen</source>
        <translation>Keep the imagery</translation>
    </message>
    <message>
        <source>Reescribir</source>
        <translation>Rewrite</translation>
    </message>
    <message>
        <source>Desarrollar</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>Condensar</source>
        <translation>Condense</translation>
    </message>
    <message>
        <source>Otras versiones · %1</source>
        <translation>Other versions · %1</translation>
    </message>
    <message numerus="yes">
        <source> (%n renglones)</source>
        <translation>
            <numerusform> (%n line)</numerusform>
            <numerusform> (%n lines)</numerusform>
        </translation>
    </message>
    <message>
        <source>¿Algo que deba tomar en cuenta? (opcional)</source>
        <translation>Anything I should take into account? (optional)</translation>
    </message>
    <message>
        <source>Cuéntale tu idea…</source>
        <translation>Tell it your idea…</translation>
    </message>
    <message>
        <source>Pregúntale lo que quieras sobre tu guion…</source>
        <translation>Ask it anything about your script…</translation>
    </message>
    <message>
        <source>Quitar el fragmento</source>
        <translation>Remove the passage</translation>
    </message>
    <message>
        <source>Acepto que el texto de este guion se envíe a</source>
        <translation>I agree that the text of this script is sent to</translation>
    </message>
    <message>
        <source> Anthropic </source>
        <translation> Anthropic </translation>
    </message>
    <message>
        <source>para procesarlo. No se usa para entrenar sus modelos.</source>
        <translation>for processing. It is not used to train its models.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ya pediste: %1</source>
        <translation>Already asked: %1</translation>
    </message>
</context>
<context>
    <name>RelojSprint</name>
    <message>
        <source>Reanudar</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Reiniciar</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Hacerla flotante</source>
        <translation>Make It Float</translation>
    </message>
    <message>
        <source>Ocultar</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Cancelar el sprint</source>
        <translation>Cancel the Sprint</translation>
    </message>
    <message>
        <source>%1 pal.</source>
        <translation>%1 wds</translation>
    </message>
    <message>
        <source>en otro guion</source>
        <translation>in another script</translation>
    </message>
    <message>
        <source>Reanudar el sprint</source>
        <translation>Resume the Sprint</translation>
    </message>
    <message>
        <source>Pausar el sprint</source>
        <translation>Pause the Sprint</translation>
    </message>
    <message>
        <source>Sprint de %1 min</source>
        <translation>%1 min sprint</translation>
    </message>
    <message>
        <source>Sprint de %1 min en «%2» (lo que escribas aquí no le suma)</source>
        <translation>%1 min sprint in “%2” (what you write here does not count)</translation>
    </message>
</context>
<context>
    <name>Reporte</name>
    <message>
        <source>Stripboard (horizontal)</source>
        <translation>Stripboard (horizontal)</translation>
    </message>
    <message>
        <source>Stripboard vertical</source>
        <translation>Vertical stripboard</translation>
    </message>
    <message>
        <source>Hojas de Breakdown</source>
        <translation>Breakdown Sheets</translation>
    </message>
    <message>
        <source>Calendario</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>Hojas de Shooting</source>
        <translation>Shooting Sheets</translation>
    </message>
    <message>
        <source>Cast list</source>
        <translation>Cast list</translation>
    </message>
    <message>
        <source>Datos del reparto</source>
        <translation>Cast details</translation>
    </message>
    <message>
        <source>Extras por día</source>
        <translation>Extras per day</translation>
    </message>
    <message>
        <source>Lista de sets</source>
        <translation>Set list</translation>
    </message>
    <message>
        <source>Lista de locaciones</source>
        <translation>Location list</translation>
    </message>
    <message>
        <source>Prop list</source>
        <translation>Prop list</translation>
    </message>
    <message>
        <source>Cronograma a una línea</source>
        <translation>One-line schedule</translation>
    </message>
    <message>
        <source>Día %1</source>
        <translation>Day %1</translation>
    </message>
    <message>
        <source>Define el inicio de rodaje en Configuración › Calendario.</source>
        <translation>Set the shooting start in Settings › Calendar.</translation>
    </message>
    <message>
        <source>Calendario de rodaje — </source>
        <translation>Shooting calendar — </translation>
    </message>
    <message>
        <source>Todavía no hay nada agendado en el Calendario.</source>
        <translation>Nothing is scheduled in the Calendar yet.</translation>
    </message>
    <message>
        <source>Escena #:</source>
        <translation>Scene #:</translation>
    </message>
    <message>
        <source>Página:</source>
        <translation>Page:</translation>
    </message>
    <message>
        <source>Octavos:</source>
        <translation>Eighths:</translation>
    </message>
    <message>
        <source>HOJA DE DESGLOSE</source>
        <translation>BREAKDOWN SHEET</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Hoja #:</source>
        <translation>Sheet #:</translation>
    </message>
    <message>
        <source>Int/Ext:</source>
        <translation>Int/Ext:</translation>
    </message>
    <message>
        <source>Día/Noche:</source>
        <translation>Day/Night:</translation>
    </message>
    <message>
        <source>Tiempo est.:</source>
        <translation>Est. time:</translation>
    </message>
    <message>
        <source>Descripción de la escena:</source>
        <translation>Scene description:</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Set:</translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Sin nada agendado todavía.</source>
        <translation>Nothing scheduled yet.</translation>
    </message>
    <message>
        <source>Todos los reportes</source>
        <translation>All reports</translation>
    </message>
    <message>
        <source>Escena # %1</source>
        <translation>Scene # %1</translation>
    </message>
    <message>
        <source>Personal adicional</source>
        <translation>Additional staff</translation>
    </message>
    <message>
        <source>Seguridad</source>
        <translation>Safety</translation>
    </message>
    <message>
        <source>Reparto</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>Elementos</source>
        <translation>Elements</translation>
    </message>
    <message>
        <source>Día %1 de rodaje</source>
        <translation>Shoot day %1</translation>
    </message>
    <message>
        <source>Día de rodaje</source>
        <translation>Shoot day</translation>
    </message>
    <message>
        <source>%1 extras</source>
        <translation>%1 extras</translation>
    </message>
    <message>
        <source>Sin extras este día.</source>
        <translation>No extras this day.</translation>
    </message>
    <message>
        <source>Escena %1</source>
        <translation>Scene %1</translation>
    </message>
    <message>
        <source>Pág %1</source>
        <translation>Pg %1</translation>
    </message>
    <message>
        <source>Reparto:</source>
        <translation>Cast:</translation>
    </message>
    <message>
        <source>Stripboard — %1</source>
        <translation>Stripboard — %1</translation>
    </message>
    <message>
        <source>Pág</source>
        <translation>Pg</translation>
    </message>
    <message>
        <source>Locación / resumen</source>
        <translation>Location / summary</translation>
    </message>
    <message>
        <source>Tiempo</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Escena</source>
        <translation>Scene Heading</translation>
    </message>
    <message>
        <source>Locación</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Página</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Octavos</source>
        <translation>Eighths</translation>
    </message>
    <message>
        <source>Resumen</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Tiempo de rodaje</source>
        <translation>Shooting time</translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Hoja</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>INT/EXT</source>
        <translation>INT/EXT</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Día</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Tipo especial</source>
        <translation>Special type</translation>
    </message>
    <message>
        <source>Día libre de la semana</source>
        <translation>Weekly day off</translation>
    </message>
    <message>
        <source>Horas</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>Agendado</source>
        <translation>Scheduled</translation>
    </message>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Inicio</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fin</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Total de días</source>
        <translation>Total days</translation>
    </message>
    <message>
        <source>Total de páginas</source>
        <translation>Total pages</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
    <message numerus="yes">
        <source>%n días</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 pág</source>
        <translation>%1 pg</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Actor</translation>
    </message>
    <message>
        <source>Teléfono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Agente</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Teléfono del agente</source>
        <translation>Agent&apos;s phone</translation>
    </message>
    <message>
        <source>Mail del agente</source>
        <translation>Agent&apos;s email</translation>
    </message>
    <message>
        <source>Esc. %1: </source>
        <translation>Sc. %1: </translation>
    </message>
    <message>
        <source>Total de extras</source>
        <translation>Total extras</translation>
    </message>
    <message>
        <source>Día del guion:</source>
        <translation>Script day:</translation>
    </message>
    <message>
        <source>Día del guion</source>
        <translation>Script day</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Bits (Background Actors)</source>
        <translation>Bits (Background Actors)</translation>
    </message>
    <message>
        <source>Extras y Bits</source>
        <translation>Extras and Bits</translation>
    </message>
    <message>
        <source>Stunts</source>
        <translation>Stunts</translation>
    </message>
    <message>
        <source>Vehículos</source>
        <translation>Vehicles</translation>
    </message>
    <message>
        <source>Animales</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>Vehículos y Animales</source>
        <translation>Vehicles and Animals</translation>
    </message>
    <message>
        <source>Props</source>
        <translation>Props</translation>
    </message>
    <message>
        <source>Cámara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Efectos especiales</source>
        <translation>Special effects</translation>
    </message>
    <message>
        <source>Efectos visuales</source>
        <translation>Visual effects</translation>
    </message>
    <message>
        <source>Efectos mecánicos</source>
        <translation>Mechanical effects</translation>
    </message>
    <message>
        <source>Efectos Especiales</source>
        <translation>Special Effects</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Wardrobe</translation>
    </message>
    <message>
        <source>Maquillaje/Peinados</source>
        <translation>Makeup/Hair</translation>
    </message>
    <message>
        <source>Música</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Sonido</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Departamento de Arte</source>
        <translation>Art Department</translation>
    </message>
    <message>
        <source>Set Dressing</source>
        <translation>Set Dressing</translation>
    </message>
    <message>
        <source>Greenery</source>
        <translation>Greenery</translation>
    </message>
    <message>
        <source>Equipo especial</source>
        <translation>Special equipment</translation>
    </message>
    <message>
        <source>Equipo Especial</source>
        <translation>Special Equipment</translation>
    </message>
    <message>
        <source>Varios</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message numerus="yes">
        <source>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</source>
        <translation>
            <numerusform>%n shooting day scheduled · %1 total eighths · %2 eighths/day on average</numerusform>
            <numerusform>%n shooting days scheduled · %1 total eighths · %2 eighths/day on average</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportePendiente</name>
    <message>
        <source>App de Linux · editor de guion «%1»</source>
        <translation>Linux app · script editor “%1”</translation>
    </message>
    <message>
        <source>App de Linux · inicio</source>
        <translation>Linux app · home</translation>
    </message>
</context>
<context>
    <name>SeccionFotoElemento</name>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Guarda el elemento antes de ponerle foto.</source>
        <translation>Save the element before giving it a photo.</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Se guarda en este equipo y se sube a Tavorline junto con el guion.</source>
        <translation>It is saved on this computer and uploaded to Tavorline along with the script.</translation>
    </message>
    <message>
        <source>Subiendo…</source>
        <translation>Uploading…</translation>
    </message>
    <message>
        <source>Cambiar foto…</source>
        <translation>Change Photo…</translation>
    </message>
</context>
<context>
    <name>SeccionInicio</name>
    <message>
        <source>Todos</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Recientes</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Fijados</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>Mis guiones</source>
        <translation>My scripts</translation>
    </message>
    <message>
        <source>Compartidos conmigo</source>
        <translation>Shared with me</translation>
    </message>
    <message>
        <source>Papelera</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>Guiones</source>
        <translation>Scripts</translation>
    </message>
</context>
<context>
    <name>SeccionesEstadisticas</name>
    <message>
        <source>Resumen</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Personajes</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>Sets</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>Interacciones</source>
        <translation>Interactions</translation>
    </message>
    <message>
        <source>Hallazgos</source>
        <translation>Findings</translation>
    </message>
    <message>
        <source>Filtros</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>El grafo de interacciones no forma parte de esta versión todavía.</source>
        <translation>The interaction graph is not part of this version yet.</translation>
    </message>
    <message>
        <source>Palabras</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>Palabras / escena</source>
        <translation>Words / scene</translation>
    </message>
    <message>
        <source>Acción vs. Diálogo</source>
        <translation>Action vs. Dialogue</translation>
    </message>
    <message>
        <source>Acción</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Diálogo</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Interior vs. Exterior</source>
        <translation>Interior vs. Exterior</translation>
    </message>
    <message>
        <source>Momento del día</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Extensión media</source>
        <translation>Average length</translation>
    </message>
    <message>
        <source>Escenas con diálogo</source>
        <translation>Scenes with dialogue</translation>
    </message>
    <message>
        <source>Escenas sin diálogo</source>
        <translation>Scenes without dialogue</translation>
    </message>
    <message>
        <source>Escena más larga</source>
        <translation>Longest scene</translation>
    </message>
    <message>
        <source>Escena más corta</source>
        <translation>Shortest scene</translation>
    </message>
    <message>
        <source>Ir a la escena</source>
        <translation>Go to the Scene</translation>
    </message>
    <message>
        <source>pág. %1</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>Sets únicos</source>
        <translation>Unique sets</translation>
    </message>
    <message>
        <source>Usados 1 sola vez</source>
        <translation>Used only once</translation>
    </message>
    <message>
        <source>De las escenas ocurren en los 3 sets más usados</source>
        <translation>Of the scenes take place in the 3 most used sets</translation>
    </message>
    <message>
        <source>Escenas por set</source>
        <translation>Scenes per set</translation>
    </message>
    <message>
        <source>1 set</source>
        <translation>1 set</translation>
    </message>
    <message>
        <source>%1 sets</source>
        <translation>%1 sets</translation>
    </message>
    <message>
        <source>Todavía no hay suficiente contenido para generar hallazgos.</source>
        <translation>There is not enough content to produce findings yet.</translation>
    </message>
</context>
<context>
    <name>SelectorColor</name>
    <message>
        <source>Negro</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Resaltar (marcatextos)</source>
        <translation>Highlight (marker)</translation>
    </message>
    <message>
        <source>Color del texto</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>Sin resaltado</source>
        <translation>No highlight</translation>
    </message>
    <message>
        <source>Personalizado…</source>
        <translation>Custom…</translation>
    </message>
</context>
<context>
    <name>SelectorEstructura</name>
    <message>
        <source>Estructura narrativa</source>
        <translation>Narrative structure</translation>
    </message>
    <message>
        <source>Predefinidas</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Tu biblioteca</source>
        <translation>Your library</translation>
    </message>
</context>
<context>
    <name>SelectorUnidad</name>
    <message>
        <source>Editar unidades…</source>
        <translation>Edit Units…</translation>
    </message>
</context>
<context>
    <name>SesionGuion</name>
    <message>
        <source>No se pudo guardar el archivo</source>
        <translation>The file could not be saved</translation>
    </message>
    <message>
        <source>El guion no está abierto.</source>
        <translation>The script is not open.</translation>
    </message>
    <message>
        <source>No se pudo guardar la copia sin conexión</source>
        <translation>Could not save the offline copy</translation>
    </message>
    <message>
        <source>No se pudo guardar «%1» en tu diccionario: %2</source>
        <translation>Could not save “%1” to your dictionary: %2</translation>
    </message>
    <message>
        <source>No se pudo quitar «%1» de tu diccionario: %2</source>
        <translation>Could not remove “%1” from your dictionary: %2</translation>
    </message>
    <message>
        <source>Este guion ya está abierto en otra ventana.</source>
        <translation>This script is already open in another window.</translation>
    </message>
    <message>
        <source>Imágenes (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.heic)</source>
        <translation>Images (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.heic)</translation>
    </message>
    <message>
        <source>No se pudo leer esa imagen.</source>
        <translation>Could not read that image.</translation>
    </message>
    <message>
        <source>No se pudo guardar «%1» en las palabras del guion: %2</source>
        <translation>Could not save “%1” to the script&apos;s words: %2</translation>
    </message>
    <message>
        <source>Ya no tienes acceso a este guion en Tavorline. Ésta es tu copia de este equipo, con lo que no se llegó a enviar: copia lo que necesites.</source>
        <translation>You no longer have access to this script on Tavorline. This is your copy on this computer, with what was not sent: copy whatever you need.</translation>
    </message>
    <message>
        <source>El guion se volvió a armar en el servidor y quedaron cambios tuyos sin mandar de antes. No se mezclaron: los guardé en tus guiones de este equipo como «%1».</source>
        <translation>The script was rebuilt on the server and you had changes from before that were not sent. They were not merged: I saved them in your scripts on this computer as “%1”.</translation>
    </message>
    <message>
        <source>El guion se volvió a armar en el servidor y quedaron cambios tuyos sin mandar de antes. No se mezclaron y se conservan en la copia de este equipo.</source>
        <translation>The script was rebuilt on the server and you had changes from before that were not sent. They were not merged and are kept in the copy on this computer.</translation>
    </message>
    <message>
        <source>Este guion todavía no tiene documento compartido.</source>
        <translation>This script does not have a shared document yet.</translation>
    </message>
    <message>
        <source>Esta acción sólo se puede hacer en un guion de Tavorline.</source>
        <translation>This action can only be done in a Tavorline script.</translation>
    </message>
    <message>
        <source>El documento del guion no existe en el servidor. Vuelve a abrirlo.</source>
        <translation>The script&apos;s document does not exist on the server. Open it again.</translation>
    </message>
    <message>
        <source>El guion se volvió a armar en el servidor mientras escribías. Tus últimos cambios no se mezclaron: copia lo que necesites y vuelve a abrirlo.</source>
        <translation>The script was rebuilt on the server while you were writing. Your latest changes were not merged: copy whatever you need and open it again.</translation>
    </message>
    <message>
        <source>El servidor no aceptó tus últimos cambios. Los guardé en tus guiones de este equipo como «%1» y el guion vuelve a como está en Tavorline.</source>
        <translation>The server did not accept your latest changes. I saved them in your scripts on this computer as “%1” and the script goes back to how it is on Tavorline.</translation>
    </message>
    <message>
        <source>El servidor no aceptó tus últimos cambios y el guion vuelve a como está en Tavorline.</source>
        <translation>The server did not accept your latest changes and the script goes back to how it is on Tavorline.</translation>
    </message>
    <message>
        <source>Ya no tienes acceso a este guion en Tavorline. Lo que no se llegó a enviar se queda en la copia de este equipo: copia lo que necesites.</source>
        <translation>You no longer have access to this script on Tavorline. What was not sent stays in the copy on this computer: copy whatever you need.</translation>
    </message>
    <message>
        <source>¿Guardar los cambios de «%1»?</source>
        <translation>Save the changes to “%1”?</translation>
    </message>
    <message>
        <source>Si no los guardas, se pierden.</source>
        <translation>If you don&apos;t save them, they are lost.</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>No guardar</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tavorline Dravelin sigue abierto para que no pierdas los cambios. Guárdalos en otro lugar o vuelve a intentarlo.</source>
        <translation>Tavorline Dravelin stays open so you don&apos;t lose your changes. Save them somewhere else or try again.</translation>
    </message>
    <message>
        <source>El guion sigue abierto para que no pierdas los cambios. Guárdalos en otro lugar o vuelve a intentarlo.</source>
        <translation>The script stays open so you don&apos;t lose your changes. Save them somewhere else or try again.</translation>
    </message>
    <message>
        <source>No se pudo cargar esa revisión. Intenta de nuevo.</source>
        <translation>Could not load that revision. Try again.</translation>
    </message>
    <message>
        <source>Error, el archivo no se pudo importar. Probablemente está dañado.</source>
        <translation>Error, the file could not be imported. It is probably damaged.</translation>
    </message>
    <message>
        <source>Error, el archivo no se pudo importar. Probablemente esté dañado, protegido, o no tenga texto seleccionable (un PDF escaneado como imagen no se puede leer).</source>
        <translation>Error, the file could not be imported. It is probably damaged, protected, or has no selectable text (a PDF scanned as an image cannot be read).</translation>
    </message>
    <message>
        <source>No se pudo reconocer texto en este PDF.</source>
        <translation>No text could be recognized in this PDF.</translation>
    </message>
    <message>
        <source>Este formato sólo se puede importar en un guion de Tavorline.</source>
        <translation>This format can only be imported into a Tavorline script.</translation>
    </message>
    <message>
        <source>Sólo quien puede editar el guion acepta o rechaza sugerencias.</source>
        <translation>Only someone who can edit the script accepts or rejects suggestions.</translation>
    </message>
    <message>
        <source>No se pudo guardar. Vuelve a abrir el guion para ver la revisión como está.</source>
        <translation>Could not save. Open the script again to see the revision as it is.</translation>
    </message>
    <message>
        <source>Las revisiones sólo se pueden usar en un guion de Tavorline.</source>
        <translation>Revisions can only be used in a Tavorline script.</translation>
    </message>
    <message>
        <source>Las locaciones necesitan un guion en la nube.</source>
        <translation>Locations need a cloud script.</translation>
    </message>
    <message>
        <source>«%1» no estaba en UTF-8: se leyó como texto %2. Si alguna letra no se ve bien, corrígela en el guion.</source>
        <translation>“%1” was not in UTF-8: it was read as %2 text. If a letter looks wrong, correct it in the script.</translation>
    </message>
    <message>
        <source>«%1» estaba en UTF-8 salvo algunos bytes sueltos, que se leyeron como texto Windows-1252 (Latin-1). Si alguna letra no se ve bien, corrígela en el guion.</source>
        <translation>“%1” was in UTF-8 except for a few stray bytes, which were read as Windows-1252 (Latin-1) text. If a letter looks wrong, correct it in the script.</translation>
    </message>
</context>
<context>
    <name>Sides</name>
    <message>
        <source>Esc.</source>
        <translation>Sc.</translation>
    </message>
    <message>
        <source>Escs.</source>
        <translation>Scs.</translation>
    </message>
</context>
<context>
    <name>SinSesion</name>
    <message>
        <source>Inicia sesión en Tavorline para ver tus guiones de la web.</source>
        <translation>Sign in to Tavorline to see your scripts from the web.</translation>
    </message>
    <message>
        <source>Iniciar sesión</source>
        <translation>Sign In</translation>
    </message>
</context>
<context>
    <name>Sincronizacion</name>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Este guion todavía no tiene documento compartido.</source>
        <translation>This script has no shared document yet.</translation>
    </message>
    <message>
        <source>Este guion tiene cambios sin enviar. Sincroniza antes de quitar su copia.</source>
        <translation>This script has unsent changes. Sync before removing its copy.</translation>
    </message>
    <message>
        <source>No se pudo subir «%1»: %2</source>
        <translation>Could not upload “%1”: %2</translation>
    </message>
    <message>
        <source>La subida se detuvo.</source>
        <translation>The upload stopped.</translation>
    </message>
</context>
<context>
    <name>Sintetizador</name>
    <message>
        <source>el sintetizador falló</source>
        <translation>the speech synthesizer failed</translation>
    </message>
    <message>
        <source>el motor de voz no se pudo iniciar</source>
        <translation>the speech engine could not start</translation>
    </message>
    <message>
        <source>el motor de voz no acepta la voz o los ajustes elegidos</source>
        <translation>the speech engine does not accept the chosen voice or settings</translation>
    </message>
    <message>
        <source>el motor de voz no pudo leer el texto</source>
        <translation>the speech engine could not read the text</translation>
    </message>
    <message>
        <source>no hay ninguna salida de audio disponible</source>
        <translation>no audio output is available</translation>
    </message>
</context>
<context>
    <name>SprintFlotante</name>
    <message>
        <source>Pausar el sprint</source>
        <translation>Pause the Sprint</translation>
    </message>
    <message>
        <source>Contraer</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Anclar a la barra</source>
        <translation>Dock to the Bar</translation>
    </message>
    <message>
        <source>Ocultar (Ctrl+Alt+H)</source>
        <translation>Hide (Ctrl+Alt+H)</translation>
    </message>
    <message>
        <source>%1 pal.</source>
        <translation>%1 wds</translation>
    </message>
    <message>
        <source>en otro guion</source>
        <translation>in another script</translation>
    </message>
    <message>
        <source>Reanudar el sprint</source>
        <translation>Resume the Sprint</translation>
    </message>
    <message>
        <source>Sprint de %1 min</source>
        <translation>%1 min sprint</translation>
    </message>
</context>
<context>
    <name>StripboardCalendario</name>
    <message>
        <source>%1 Págs</source>
        <translation>%1 Pgs</translation>
    </message>
</context>
<context>
    <name>TablaDayOutOfDays</name>
    <message>
        <source>Días de trabajo</source>
        <translation>Work days</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Viaje</source>
        <translation>Travel</translation>
    </message>
    <message>
        <source>Festivos</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>Inicio</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Final</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Mes/Día</source>
        <translation>Month/Day</translation>
    </message>
    <message>
        <source>Día</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Día de rodaje</source>
        <translation>Shoot day</translation>
    </message>
</context>
<context>
    <name>TablaPersonajesEstadisticas</name>
    <message>
        <source>Diálogo por personaje (palabras)</source>
        <translation>Dialogue by character (words)</translation>
    </message>
    <message>
        <source>Diálogo por género</source>
        <translation>Dialogue by gender</translation>
    </message>
    <message>
        <source>Personaje</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>Género</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Palabras · % diálogo</source>
        <translation>Words · % dialogue</translation>
    </message>
    <message>
        <source>Escenas</source>
        <translation>Scenes</translation>
    </message>
</context>
<context>
    <name>TableroProduccion</name>
    <message>
        <source>Todas las unidades</source>
        <translation>All units</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TarjetaGuion</name>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Comentador</source>
        <translation>Commenter</translation>
    </message>
    <message>
        <source>Lector</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>1 cambio sin enviar</source>
        <translation>1 unsent change</translation>
    </message>
    <message>
        <source>%1 cambios sin enviar</source>
        <translation>%1 unsent changes</translation>
    </message>
    <message>
        <source>Editado %1</source>
        <translation>Edited %1</translation>
    </message>
</context>
<context>
    <name>TarjetaSeguir</name>
    <message>
        <source>Proyecto «%1»</source>
        <translation>Project “%1”</translation>
    </message>
    <message>
        <source>En este equipo</source>
        <translation>On This Computer</translation>
    </message>
    <message>
        <source>Editado %1</source>
        <translation>Edited %1</translation>
    </message>
    <message>
        <source>Seguir escribiendo</source>
        <translation>Continue writing</translation>
    </message>
    <message>
        <source>Te quedaste en %1</source>
        <translation>You left off at %1</translation>
    </message>
    <message>
        <source>Ábrelo para seguir donde te quedaste.</source>
        <translation>Open it to continue where you left off.</translation>
    </message>
    <message>
        <source>palabras hoy</source>
        <translation>words today</translation>
    </message>
    <message>
        <source>escenas</source>
        <translation>scenes</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>duración estimada</source>
        <translation>estimated length</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>TarjetaSprint</name>
    <message>
        <source>palabra agregada</source>
        <translation>word added</translation>
    </message>
    <message>
        <source>palabras agregadas</source>
        <translation>words added</translation>
    </message>
    <message>
        <source>palabra borrada</source>
        <translation>word deleted</translation>
    </message>
    <message>
        <source>palabras borradas</source>
        <translation>words deleted</translation>
    </message>
    <message>
        <source>escena tocada</source>
        <translation>scene touched</translation>
    </message>
    <message>
        <source>escenas tocadas</source>
        <translation>scenes touched</translation>
    </message>
    <message>
        <source>activos escribiendo</source>
        <translation>active writing</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Sprint de escritura</source>
        <translation>Writing Sprint</translation>
    </message>
    <message>
        <source>Se acabó el tiempo</source>
        <translation>Time&apos;s up</translation>
    </message>
    <message>
        <source>Tu sprint terminó</source>
        <translation>Your sprint is over</translation>
    </message>
    <message>
        <source>sprint de %1 min</source>
        <translation>%1 min sprint</translation>
    </message>
    <message>
        <source>Terminó a las %1, mientras la página estaba cerrada. Esto es lo que alcanzó a contar.</source>
        <translation>It ended at %1, while the page was closed. This is what it managed to count.</translation>
    </message>
    <message>
        <source>Otro de %1 min</source>
        <translation>Another %1 min</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>TemporadaCV</name>
    <message>
        <source>Agregar como nota</source>
        <translation>Add as note</translation>
    </message>
    <message>
        <source>✨ Diagnóstico de la %1: sin hallazgos en este episodio</source>
        <translation>✨ Diagnosis of %1: no findings in this episode</translation>
    </message>
    <message>
        <source>✨ Diagnóstico de la %1: 1 hallazgo en este episodio</source>
        <translation>✨ Diagnosis of %1: 1 finding in this episode</translation>
    </message>
    <message>
        <source>✨ Diagnóstico de la %1: %2 hallazgos en este episodio</source>
        <translation>✨ Diagnosis of %1: %2 findings in this episode</translation>
    </message>
    <message>
        <source>gancho fuerte</source>
        <translation>strong hook</translation>
    </message>
    <message>
        <source>gancho medio</source>
        <translation>medium hook</translation>
    </message>
    <message>
        <source>gancho débil</source>
        <translation>weak hook</translation>
    </message>
    <message>
        <source>sin gancho</source>
        <translation>no hook</translation>
    </message>
    <message>
        <source>Ocultar</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Cierre:</source>
        <translation>Ending:</translation>
    </message>
    <message>
        <source>Agregar todas como notas</source>
        <translation>Add all as notes</translation>
    </message>
    <message>
        <source>Ver el diagnóstico completo</source>
        <translation>See the full diagnosis</translation>
    </message>
    <message>
        <source>· también en %1</source>
        <translation>· also in %1</translation>
    </message>
    <message>
        <source>Ya es nota</source>
        <translation>Already a note</translation>
    </message>
</context>
<context>
    <name>TextoCV</name>
    <message>
        <source>esc.</source>
        <translation>sc.</translation>
    </message>
</context>
<context>
    <name>TiraStrip</name>
    <message>
        <source>Resumen de la escena…</source>
        <translation>Scene summary…</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>Total cast</source>
        <translation>Total cast</translation>
    </message>
    <message>
        <source>Pág </source>
        <translation>Pg </translation>
    </message>
    <message>
        <source>Escenas agrupadas: </source>
        <translation>Grouped scenes: </translation>
    </message>
    <message>
        <source>Día del guion: </source>
        <translation>Script day: </translation>
    </message>
    <message>
        <source>Doble clic para abrir la hoja de desglose</source>
        <translation>Double-click to open the Breakdown Sheet</translation>
    </message>
</context>
<context>
    <name>TituloGuion</name>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>TodasDelGrupo</name>
    <message>
        <source>Aquí están los elementos de todas las escenas del grupo: lo que agregues o quites se aplica a todas. Los datos de cada escena se editan en su pestaña.</source>
        <translation>Here are the elements of every scene in the group: what you add or remove applies to all of them. Each scene&apos;s details are edited in its tab.</translation>
    </message>
    <message>
        <source>+ añadir…</source>
        <translation>+ add…</translation>
    </message>
    <message>
        <source>Quitar de todas las escenas del grupo</source>
        <translation>Remove from Every Scene in the Group</translation>
    </message>
</context>
<context>
    <name>VentanaPdf</name>
    <message>
        <source>No hay una aplicación para abrir PDF en este equipo: se muestra aquí.</source>
        <translation>No application on this computer opens PDF files: it is shown here.</translation>
    </message>
    <message>
        <source>Guardar…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Imprimir…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>No se pudo leer %1.</source>
        <translation>Could not read %1.</translation>
    </message>
    <message>
        <source>No se pudo imprimir %1.</source>
        <translation>Could not print %1.</translation>
    </message>
</context>
<context>
    <name>VentanaPrincipal</name>
    <message>
        <source>Navegación</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Guiones</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>Volver a tus guiones</source>
        <translation>Back to your scripts</translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>VentanaReportarProblema</name>
    <message>
        <source>Reportar un problema</source>
        <translation>Report a Problem</translation>
    </message>
</context>
<context>
    <name>VersionesCV</name>
    <message>
        <source>Versión %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Reemplazar</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Reemplaza el pasaje en el guion (Ctrl+Z lo deshace)</source>
        <translation>Replaces the passage in the script (Ctrl+Z undoes it)</translation>
    </message>
    <message>
        <source>Otras tres</source>
        <translation>Three more</translation>
    </message>
    <message>
        <source>Más cortas</source>
        <translation>Shorter</translation>
    </message>
    <message>
        <source>Más intensas</source>
        <translation>More intense</translation>
    </message>
    <message>
        <source>Otra indicación…</source>
        <translation>Another instruction…</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Responder</source>
        <translation>Reply</translation>
    </message>
</context>
<context>
    <name>VideoLocal</name>
    <message>
        <source>No se pudo leer el video «%1».</source>
        <translation>Couldn&apos;t read the video “%1”.</translation>
    </message>
    <message>
        <source>«%1» no tiene imagen.</source>
        <translation>“%1” has no picture.</translation>
    </message>
    <message>
        <source>No se pudo convertir el video «%1» a MP4.</source>
        <translation>Couldn&apos;t convert the video “%1” to MP4.</translation>
    </message>
    <message>
        <source>No se pudo leer «%1»: %2</source>
        <translation>Couldn&apos;t read “%1”: %2</translation>
    </message>
    <message>
        <source>No se pudo cargar el módulo de video (%1): la instalación está incompleta.</source>
        <translation>Couldn&apos;t load the video module (%1): the installation is incomplete.</translation>
    </message>
</context>
<context>
    <name>VistaAgregarNota</name>
    <message>
        <source>Escribe tu nota…</source>
        <translation>Write your note…</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Añadir nota</source>
        <translation>Add Note</translation>
    </message>
    <message>
        <source>Inicia sesión para añadir notas.</source>
        <translation>Sign in to add notes.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VistaAnadirElemento</name>
    <message>
        <source>Añadir elemento</source>
        <translation>Add Element</translation>
    </message>
    <message>
        <source>&quot;%1&quot; — elige una categoría:</source>
        <translation>&quot;%1&quot; — choose a category:</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VistaAtajos</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Escribir en el guion</source>
        <translation>Writing in the script</translation>
    </message>
    <message>
        <source>Nueva línea (el tipo depende de dónde estés: Acción, Personaje, Diálogo...)</source>
        <translation>New line (its type depends on where you are: Action, Character, Dialogue...)</translation>
    </message>
    <message>
        <source>Paréntesis, dentro de un Diálogo</source>
        <translation>Parenthetical, inside a Dialogue</translation>
    </message>
    <message>
        <source>Salto de línea dentro del mismo Diálogo, sin crear un elemento nuevo</source>
        <translation>Line break inside the same Dialogue, without a new element</translation>
    </message>
    <message>
        <source>Salto de página manual en el punto del cursor</source>
        <translation>Manual page break at the cursor</translation>
    </message>
    <message>
        <source>Convierte la línea de Acción actual en Personaje</source>
        <translation>Turns the current Action line into a Character</translation>
    </message>
    <message>
        <source>Fusiona con la línea anterior (un Personaje, Diálogo o Transición primero vuelve a ser Acción)</source>
        <translation>Merges with the line above (a Character, Dialogue or Transition first turns back into Action)</translation>
    </message>
    <message>
        <source>Moverse entre líneas (incluso entre elementos distintos)</source>
        <translation>Move between lines (even across different elements)</translation>
    </message>
    <message>
        <source>Seleccionar y editar en bloque</source>
        <translation>Selecting and editing in bulk</translation>
    </message>
    <message>
        <source>Selecciona todos los elementos del guion</source>
        <translation>Selects every element of the script</translation>
    </message>
    <message>
        <source>Extiende la selección una línea a la vez, desde donde esté el cursor</source>
        <translation>Extends the selection one line at a time, from the cursor</translation>
    </message>
    <message>
        <source>Con varios elementos seleccionados, los borra todos</source>
        <translation>With several elements selected, deletes them all</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Deshacer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rehacer (o Ctrl+Y)</source>
        <translation>Redo (or Ctrl+Y)</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Imprimir o guardar en PDF</source>
        <translation>Print or save as PDF</translation>
    </message>
    <message>
        <source>Buscar y reemplazar</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>Añadir nota (con texto seleccionado en el guion)</source>
        <translation>Add a note (with text selected in the script)</translation>
    </message>
    <message>
        <source>Cierra menús, modales o el buscador que estén abiertos</source>
        <translation>Closes open menus, dialogs or the find bar</translation>
    </message>
    <message>
        <source>Formato y Herramientas</source>
        <translation>Format and Tools</translation>
    </message>
    <message>
        <source>Negrita</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Cursiva</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Subrayado</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Mostrar/ocultar el índice de escenas</source>
        <translation>Show/hide the scene index</translation>
    </message>
    <message>
        <source>Revisar ortografía</source>
        <translation>Check Spelling</translation>
    </message>
    <message>
        <source>Estadísticas de guion</source>
        <translation>Script statistics</translation>
    </message>
    <message>
        <source>Personajes</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Elementos del proyecto</source>
        <translation>Project elements</translation>
    </message>
    <message>
        <source>Calendario de producción</source>
        <translation>Production calendar</translation>
    </message>
    <message>
        <source>Stripboard (por calendario)</source>
        <translation>Stripboard (by calendar)</translation>
    </message>
    <message>
        <source>Añadir elemento (con texto seleccionado en el guion)</source>
        <translation>Add an element (with text selected in the script)</translation>
    </message>
    <message>
        <source>Leer en voz alta (con el panel abierto: reproducir o pausar)</source>
        <translation>Read aloud (with the panel open: play or pause)</translation>
    </message>
    <message>
        <source>Sprint de escritura (durante el sprint: pausar o reanudar)</source>
        <translation>Writing sprint (during the sprint: pause or resume)</translation>
    </message>
    <message>
        <source>Mostrar u ocultar el sprint</source>
        <translation>Show or hide the sprint</translation>
    </message>
    <message>
        <source>Tamaño real</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>Acercar o alejar</source>
        <translation>Zoom in or out</translation>
    </message>
    <message>
        <source>Ir al siguiente resultado</source>
        <translation>Go to the next result</translation>
    </message>
    <message>
        <source>Ir al resultado anterior</source>
        <translation>Go to the previous result</translation>
    </message>
    <message>
        <source>Cerrar el buscador</source>
        <translation>Close the find bar</translation>
    </message>
    <message>
        <source>Atajos del editor</source>
        <translation>Editor Shortcuts</translation>
    </message>
</context>
<context>
    <name>VistaCalendario</name>
    <message>
        <source>Calendario de rodaje</source>
        <translation>Shooting Calendar</translation>
    </message>
    <message>
        <source>Configuración del calendario</source>
        <translation>Calendar Settings</translation>
    </message>
    <message>
        <source>Stripboard</source>
        <translation>Stripboard</translation>
    </message>
    <message>
        <source>Ver archivo</source>
        <translation>View Archive</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>No se puede borrar este strip: es una escena del guion. Puedes moverla al archivo o a Por asignar.</source>
        <translation>This strip cannot be deleted: it is a scene of the script. You can move it to the archive or to Unscheduled.</translation>
    </message>
    <message>
        <source>Define el inicio de rodaje en Configuración › Calendario.</source>
        <translation>Set the shooting start in Settings › Calendar.</translation>
    </message>
    <message>
        <source>Abrir Configuración › Calendario</source>
        <translation>Open Settings › Calendar</translation>
    </message>
    <message>
        <source>El calendario cambió mientras veías la propuesta (por ejemplo, alguien más lo editó). Pide otra propuesta o descártala.</source>
        <translation>The calendar changed while you were viewing the proposal (for example, someone else edited it). Ask for another proposal or discard it.</translation>
    </message>
    <message>
        <source>Listo: se agendaron %1 strips.</source>
        <translation>Done: %1 strips were scheduled.</translation>
    </message>
    <message>
        <source>Puedes deshacerlo con Edición › Deshacer.</source>
        <translation>You can undo it with Edit › Undo.</translation>
    </message>
    <message>
        <source>Agendar con Nexvia</source>
        <translation>Schedule with Nexvia</translation>
    </message>
    <message>
        <source>¿Descartar la propuesta de Nexvia?</source>
        <translation>Discard the Nexvia proposal?</translation>
    </message>
    <message>
        <source>Todavía no se aplica.</source>
        <translation>It has not been applied yet.</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>No se pueden agendar escenas ni banners en un día libre o de viaje.</source>
        <translation>Scenes and banners cannot be scheduled on a day off or a travel day.</translation>
    </message>
    <message numerus="yes">
        <source>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</source>
        <translation>
            <numerusform>%n shooting day scheduled · %1 total eighths · %2 eighths/day on average</numerusform>
            <numerusform>%n shooting days scheduled · %1 total eighths · %2 eighths/day on average</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VistaCompararPresencia</name>
    <message>
        <source>Hasta 8 a la vez</source>
        <translation>Up to 8 at a time</translation>
    </message>
    <message>
        <source>Cada franja, un personaje; el ancho de cada escena es su duración.</source>
        <translation>Each band is a character; the width of each scene is its length.</translation>
    </message>
    <message>
        <source>Sin estructura</source>
        <translation>No structure</translation>
    </message>
    <message>
        <source>Elige al menos dos personajes.</source>
        <translation>Choose at least two characters.</translation>
    </message>
    <message>
        <source>Juntos</source>
        <translation>Together</translation>
    </message>
    <message>
        <source>Al menos dos</source>
        <translation>At least two</translation>
    </message>
    <message>
        <source>Todos los elegidos</source>
        <translation>All the chosen ones</translation>
    </message>
    <message>
        <source>Ausencias largas</source>
        <translation>Long absences</translation>
    </message>
    <message>
        <source>Ninguno de los elegidos desaparece %1 escenas o más seguidas.</source>
        <translation>None of the chosen characters disappears for %1 or more scenes in a row.</translation>
    </message>
    <message>
        <source>%1 desaparece %2 (de la %3 a la %4).</source>
        <translation>%1 disappears for %2 (from %3 to %4).</translation>
    </message>
    <message>
        <source>Quién domina cada acto</source>
        <translation>Who dominates each act</translation>
    </message>
    <message>
        <source>Quién domina cada tercio</source>
        <translation>Who dominates each third</translation>
    </message>
    <message>
        <source>ninguno de los elegidos</source>
        <translation>none of the chosen ones</translation>
    </message>
    <message>
        <source>&lt; 1 min</source>
        <translation>&lt; 1 min</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Encuentros</source>
        <translation>Encounters</translation>
    </message>
    <message>
        <source>%1 y %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>Nunca coinciden: %1.</source>
        <translation>They never meet: %1.</translation>
    </message>
</context>
<context>
    <name>VistaCompartir</name>
    <message>
        <source>Compartir</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Invita a personas con cuenta en la plataforma. Los editores escriben contigo en tiempo real, los comentadores sólo agregan notas y los lectores sólo ven.</source>
        <translation>Invite people with an account on the platform. Editors write with you in real time, commenters only add notes and readers only view.</translation>
    </message>
    <message>
        <source>Invitar</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Con acceso</source>
        <translation>With access</translation>
    </message>
    <message>
        <source>Todavía no compartes este guion con nadie.</source>
        <translation>You are not sharing this script with anyone yet.</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Comentador</source>
        <translation>Commenter</translation>
    </message>
    <message>
        <source>Lector</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>¿Hacer a %1 dueño de este proyecto?</source>
        <translation>Make %1 the owner of this project?</translation>
    </message>
    <message>
        <source>Podrá compartirlo, cambiar los permisos de cada quien (incluidos los tuyos) o borrarlo. Tú seguirás en el proyecto como editor.</source>
        <translation>They will be able to share it, change everyone&apos;s permissions (yours included) or delete it. You will stay in the project as an editor.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hacer dueño</source>
        <translation>Make Owner</translation>
    </message>
    <message>
        <source>Invitación enviada · aún sin cuenta ·</source>
        <translation>Invitation sent · no account yet ·</translation>
    </message>
    <message>
        <source>Reenviar</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>Hacer dueño…</source>
        <translation>Make Owner…</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>VistaConfigOrtografia</name>
    <message>
        <source>Español (México)</source>
        <translation>Spanish (Mexico)</translation>
    </message>
    <message>
        <source>Español (América Latina)</source>
        <translation>Spanish (Latin America)</translation>
    </message>
    <message>
        <source>Español (Argentina)</source>
        <translation>Spanish (Argentina)</translation>
    </message>
    <message>
        <source>Español (Bolivia)</source>
        <translation>Spanish (Bolivia)</translation>
    </message>
    <message>
        <source>Español (Chile)</source>
        <translation>Spanish (Chile)</translation>
    </message>
    <message>
        <source>Español (Colombia)</source>
        <translation>Spanish (Colombia)</translation>
    </message>
    <message>
        <source>Español (Costa Rica)</source>
        <translation>Spanish (Costa Rica)</translation>
    </message>
    <message>
        <source>Español (Cuba)</source>
        <translation>Spanish (Cuba)</translation>
    </message>
    <message>
        <source>Español (Ecuador)</source>
        <translation>Spanish (Ecuador)</translation>
    </message>
    <message>
        <source>Español (El Salvador)</source>
        <translation>Spanish (El Salvador)</translation>
    </message>
    <message>
        <source>Español (España)</source>
        <translation>Spanish (Spain)</translation>
    </message>
    <message>
        <source>Español (Estados Unidos)</source>
        <translation>Spanish (United States)</translation>
    </message>
    <message>
        <source>Español (Guatemala)</source>
        <translation>Spanish (Guatemala)</translation>
    </message>
    <message>
        <source>Español (Honduras)</source>
        <translation>Spanish (Honduras)</translation>
    </message>
    <message>
        <source>Español (Nicaragua)</source>
        <translation>Spanish (Nicaragua)</translation>
    </message>
    <message>
        <source>Español (Panamá)</source>
        <translation>Spanish (Panama)</translation>
    </message>
    <message>
        <source>Español (Paraguay)</source>
        <translation>Spanish (Paraguay)</translation>
    </message>
    <message>
        <source>Español (Perú)</source>
        <translation>Spanish (Peru)</translation>
    </message>
    <message>
        <source>Español (Puerto Rico)</source>
        <translation>Spanish (Puerto Rico)</translation>
    </message>
    <message>
        <source>Español (República Dominicana)</source>
        <translation>Spanish (Dominican Republic)</translation>
    </message>
    <message>
        <source>Español (Uruguay)</source>
        <translation>Spanish (Uruguay)</translation>
    </message>
    <message>
        <source>Español (Venezuela)</source>
        <translation>Spanish (Venezuela)</translation>
    </message>
    <message>
        <source>Inglés (Estados Unidos)</source>
        <translation>English (United States)</translation>
    </message>
    <message>
        <source>Inglés (Reino Unido)</source>
        <translation>English (United Kingdom)</translation>
    </message>
    <message>
        <source>Inglés (Canadá)</source>
        <translation>English (Canada)</translation>
    </message>
    <message>
        <source>Inglés (Australia)</source>
        <translation>English (Australia)</translation>
    </message>
    <message>
        <source>Inglés (Sudáfrica)</source>
        <translation>English (South Africa)</translation>
    </message>
    <message>
        <source>Alemán (Alemania)</source>
        <translation>German (Germany)</translation>
    </message>
    <message>
        <source>Alemán (Austria)</source>
        <translation>German (Austria)</translation>
    </message>
    <message>
        <source>Alemán (Suiza)</source>
        <translation>German (Switzerland)</translation>
    </message>
    <message>
        <source>Bajo alemán</source>
        <translation>Low German</translation>
    </message>
    <message>
        <source>Bretón</source>
        <translation>Breton</translation>
    </message>
    <message>
        <source>Catalán</source>
        <translation>Catalan</translation>
    </message>
    <message>
        <source>Catalán (valenciano)</source>
        <translation>Catalan (Valencian)</translation>
    </message>
    <message>
        <source>Danés</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>Estonio</source>
        <translation>Estonian</translation>
    </message>
    <message>
        <source>Euskera</source>
        <translation>Basque</translation>
    </message>
    <message>
        <source>Feroés</source>
        <translation>Faroese</translation>
    </message>
    <message>
        <source>Francés</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Frisón</source>
        <translation>Frisian</translation>
    </message>
    <message>
        <source>Friulano</source>
        <translation>Friulian</translation>
    </message>
    <message>
        <source>Gaélico escocés</source>
        <translation>Scottish Gaelic</translation>
    </message>
    <message>
        <source>Gallego</source>
        <translation>Galician</translation>
    </message>
    <message>
        <source>Interlingua</source>
        <translation>Interlingua</translation>
    </message>
    <message>
        <source>Interlingue</source>
        <translation>Interlingue</translation>
    </message>
    <message>
        <source>Irlandés</source>
        <translation>Irish</translation>
    </message>
    <message>
        <source>Islandés</source>
        <translation>Icelandic</translation>
    </message>
    <message>
        <source>Italiano</source>
        <translation>Italian</translation>
    </message>
    <message>
        <source>Latín</source>
        <translation>Latin</translation>
    </message>
    <message>
        <source>Luxemburgués</source>
        <translation>Luxembourgish</translation>
    </message>
    <message>
        <source>Neerlandés</source>
        <translation>Dutch</translation>
    </message>
    <message>
        <source>Noruego (bokmål)</source>
        <translation>Norwegian (Bokmål)</translation>
    </message>
    <message>
        <source>Noruego (nynorsk)</source>
        <translation>Norwegian (Nynorsk)</translation>
    </message>
    <message>
        <source>Occitano</source>
        <translation>Occitan</translation>
    </message>
    <message>
        <source>Portugués (Brasil)</source>
        <translation>Portuguese (Brazil)</translation>
    </message>
    <message>
        <source>Portugués (Portugal)</source>
        <translation>Portuguese (Portugal)</translation>
    </message>
    <message>
        <source>Sueco</source>
        <translation>Swedish</translation>
    </message>
    <message>
        <source>Sueco (Finlandia)</source>
        <translation>Swedish (Finland)</translation>
    </message>
    <message>
        <source>Configuración de ortografía</source>
        <translation>Spelling Settings</translation>
    </message>
    <message>
        <source>Idiomas activos</source>
        <translation>Active languages</translation>
    </message>
    <message>
        <source>Buscar idioma</source>
        <translation>Search language</translation>
    </message>
    <message>
        <source>No disponible en este equipo</source>
        <translation>Not available on this computer</translation>
    </message>
    <message>
        <source>Mostrar errores subrayados mientras se escribe</source>
        <translation>Underline errors while typing</translation>
    </message>
    <message>
        <source>Sólo para ti</source>
        <translation>Only for you</translation>
    </message>
    <message>
        <source>En un guion compartido esta opción es sólo tuya: no les cambia nada a los demás.</source>
        <translation>In a shared script this option is yours alone: it changes nothing for the others.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ninguno (no se revisa la ortografía)</source>
        <translation>None (spelling is not checked)</translation>
    </message>
    <message>
        <source>Una palabra se marca como error sólo si NO existe en ninguno de los idiomas activos — puedes dejar varios prendidos a la vez.</source>
        <translation>A word is marked as an error only if it does NOT exist in any of the active languages — you can keep several on at once.</translation>
    </message>
</context>
<context>
    <name>VistaConfiguracion</name>
    <message>
        <source>Página</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Continuaciones</source>
        <translation>Continueds</translation>
    </message>
    <message>
        <source>Color de escena</source>
        <translation>Scene color</translation>
    </message>
    <message>
        <source>Desglose</source>
        <translation>Breakdown</translation>
    </message>
    <message>
        <source>Calendario</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>Day Out of Days</source>
        <translation>Day Out of Days</translation>
    </message>
    <message>
        <source>Unidades</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Escritura</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Modo enfoque</source>
        <translation>Focus Mode</translation>
    </message>
    <message>
        <source>Interior — Día</source>
        <translation>Interior — Day</translation>
    </message>
    <message>
        <source>Interior — Tarde</source>
        <translation>Interior — Afternoon</translation>
    </message>
    <message>
        <source>Interior — Noche</source>
        <translation>Interior — Night</translation>
    </message>
    <message>
        <source>Interior — Otro</source>
        <translation>Interior — Other</translation>
    </message>
    <message>
        <source>Exterior — Día</source>
        <translation>Exterior — Day</translation>
    </message>
    <message>
        <source>Exterior — Tarde</source>
        <translation>Exterior — Afternoon</translation>
    </message>
    <message>
        <source>Exterior — Noche</source>
        <translation>Exterior — Night</translation>
    </message>
    <message>
        <source>Exterior — Otro</source>
        <translation>Exterior — Other</translation>
    </message>
    <message>
        <source>Otro lugar — Día</source>
        <translation>Other place — Day</translation>
    </message>
    <message>
        <source>Otro lugar — Tarde</source>
        <translation>Other place — Afternoon</translation>
    </message>
    <message>
        <source>Otro lugar — Noche</source>
        <translation>Other place — Night</translation>
    </message>
    <message>
        <source>Otro lugar — Otro</source>
        <translation>Other place — Other</translation>
    </message>
    <message>
        <source>Configuración del guion</source>
        <translation>Script Settings</translation>
    </message>
    <message>
        <source>Cada unidad necesita un nombre.</source>
        <translation>Every unit needs a name.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Las opciones del guion sólo las puede cambiar un editor. Las marcadas «Sólo para ti» sí puedes cambiarlas.</source>
        <translation>Only an editor can change the script&apos;s options. The ones marked “Only for you” you can change.</translation>
    </message>
    <message>
        <source>%1ª unidad</source>
        <translation>Unit %1</translation>
    </message>
    <message>
        <source>Las siglas de cada celda (como en Movie Magic Scheduling).</source>
        <translation>The abbreviations of each cell (as in Movie Magic Scheduling).</translation>
    </message>
    <message>
        <source>Restaurar siglas por defecto</source>
        <translation>Restore Default Abbreviations</translation>
    </message>
    <message>
        <source>Las unidades de rodaje del proyecto. La primera es la principal: lo que no tiene otra va en ella.</source>
        <translation>The project&apos;s shooting units. The first one is the main unit: whatever has no other unit goes in it.</translation>
    </message>
    <message>
        <source>+ Añadir unidad</source>
        <translation>+ Add Unit</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Abreviatura</source>
        <translation>Abbreviation</translation>
    </message>
    <message>
        <source>Principal</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Mostrar número de página</source>
        <translation>Show page number</translation>
    </message>
    <message>
        <source>Mostrar número de escena</source>
        <translation>Show scene number</translation>
    </message>
    <message>
        <source>Izquierda</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Derecha</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Ambos</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>Cuando un diálogo no cabe en la página y sigue en la siguiente.</source>
        <translation>When a dialogue does not fit on the page and continues on the next.</translation>
    </message>
    <message>
        <source>Al pie de la página</source>
        <translation>At the foot of the page</translation>
    </message>
    <message>
        <source>Arriba de la siguiente</source>
        <translation>At the top of the next</translation>
    </message>
    <message>
        <source>Va junto al nombre del personaje, que siempre se repite.</source>
        <translation>It goes next to the character&apos;s name, which is always repeated.</translation>
    </message>
    <message>
        <source>Color del strip de escena en el índice de escenas, según lugar y tiempo.</source>
        <translation>Color of the scene strip in the scene index, by place and time.</translation>
    </message>
    <message>
        <source>Restaurar colores por defecto</source>
        <translation>Restore Default Colors</translation>
    </message>
    <message>
        <source>Mostrar subrayado de desglose en guion</source>
        <translation>Show breakdown underline in the script</translation>
    </message>
    <message>
        <source>Sólo para ti</source>
        <translation>Only for you</translation>
    </message>
    <message>
        <source>Color del subrayado de cada categoría.</source>
        <translation>Underline color of each category.</translation>
    </message>
    <message>
        <source>Activar autoguardado</source>
        <translation>Turn on autosave</translation>
    </message>
    <message>
        <source>Deberás guardar el guion de forma manual (Archivo &gt; Guardar) para no perder los cambios.</source>
        <translation>You will have to save the script by hand (File &gt; Save) so you don&apos;t lose your changes.</translation>
    </message>
    <message>
        <source>Escribir con mayúscula la primera palabra de la oración</source>
        <translation>Capitalize the first word of a sentence</translation>
    </message>
    <message>
        <source>En este equipo</source>
        <translation>On This Computer</translation>
    </message>
    <message>
        <source>Zoom al pellizcar (trackpad o pantalla táctil)</source>
        <translation>Pinch to zoom (trackpad or touch screen)</translation>
    </message>
    <message>
        <source>Pellizca con dos dedos sobre el documento para acercar o alejar.</source>
        <translation>Pinch with two fingers on the document to zoom in or out.</translation>
    </message>
    <message>
        <source>Formato de exportación de reportes</source>
        <translation>Report export format</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>En tu cuenta: vale para todos tus guiones.</source>
        <translation>In your account: applies to all your scripts.</translation>
    </message>
</context>
<context>
    <name>VistaConflictosLocaciones</name>
    <message>
        <source>Cambios que chocaron</source>
        <translation>Conflicting changes</translation>
    </message>
    <message>
        <source>Mientras no tenías conexión, alguien más cambió lo mismo (en el Traziva o en Locaciones). Elige con qué quedarte.</source>
        <translation>While you were offline, someone else changed the same thing (in Traziva or in Locations). Choose which to keep.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>(vacío)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Locación</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Lo del servidor:</source>
        <translation>Server version:</translation>
    </message>
    <message>
        <source>Lo tuyo:</source>
        <translation>Your version:</translation>
    </message>
</context>
<context>
    <name>VistaDayOutOfDays</name>
    <message>
        <source>Day Out of Days</source>
        <translation>Day Out of Days</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Exportar CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Todavía no hay nada agendado en el Calendario.</source>
        <translation>Nothing is scheduled in the Calendar yet.</translation>
    </message>
    <message>
        <source>Texto separado por comas (*.csv)</source>
        <translation>Comma-separated values (*.csv)</translation>
    </message>
    <message>
        <source>Ninguno (quitar)</source>
        <translation>None (remove)</translation>
    </message>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Ninguna escena agendada tiene elementos de «%1» en su desglose.</source>
        <translation>No scheduled scene has “%1” elements in its breakdown.</translation>
    </message>
</context>
<context>
    <name>VistaDesglosarIa</name>
    <message>
        <source>Revisar desglose</source>
        <translation>Review Breakdown</translation>
    </message>
    <message>
        <source>Desglosar automáticamente</source>
        <translation>Break Down Automatically</translation>
    </message>
    <message>
        <source>Revisar</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>Aceptar y revisar</source>
        <translation>Accept and Review</translation>
    </message>
    <message>
        <source>Desglosar</source>
        <translation>Break Down</translation>
    </message>
    <message>
        <source>Aceptar y desglosar</source>
        <translation>Accept and Break Down</translation>
    </message>
    <message>
        <source>%1 está desglosando el guion automáticamente.</source>
        <translation>%1 is breaking down the script automatically.</translation>
    </message>
    <message>
        <source>Deteniendo…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>Unificando…</source>
        <translation>Merging…</translation>
    </message>
    <message>
        <source>Revisando con Nexvia</source>
        <translation>Reviewing with Nexvia</translation>
    </message>
    <message>
        <source>Analizando con Nexvia</source>
        <translation>Analyzing with Nexvia</translation>
    </message>
    <message>
        <source>Detener el desglose automático</source>
        <translation>Stop the Automatic Breakdown</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Revisa lo que ya está desglosado: lo que falta, lo que habría que corregir y lo que conviene tener en cuenta. Nada cambia en tu desglose hasta que lo apliques.</source>
        <translation>Reviews what is already broken down: what is missing, what should be corrected and what is worth keeping in mind. Nothing changes in your breakdown until you apply it.</translation>
    </message>
    <message>
        <source>¿Cómo separamos la utilería?</source>
        <translation>How should props be split?</translation>
    </message>
    <message>
        <source>Sólo lo que usan los personajes en Props (recomendado)</source>
        <translation>Only what the characters use in Props (recommended)</translation>
    </message>
    <message>
        <source>Un celular o una taza que alguien toma van en Props. Lo que sólo está en el set (la mercancía de un puesto, objetos de fondo) va en Departamento de Arte.</source>
        <translation>A phone or a cup that someone picks up goes in Props. What is only on the set (a stall&apos;s goods, background objects) goes in Art Department.</translation>
    </message>
    <message>
        <source>Toda la utilería en Props</source>
        <translation>All props in Props</translation>
    </message>
    <message>
        <source>Lo que usan los personajes y lo que sólo está en el set, junto en Props.</source>
        <translation>What the characters use and what is only on the set, together in Props.</translation>
    </message>
    <message>
        <source>Revisar el resultado antes de mostrarlo</source>
        <translation>Review the result before showing it</translation>
    </message>
    <message>
        <source>Más preciso: Nexvia revisa su propio desglose y corrige lo que encuentre.</source>
        <translation>More accurate: Nexvia reviews its own breakdown and corrects what it finds.</translation>
    </message>
    <message>
        <source>Intuir script days</source>
        <translation>Infer script days</translation>
    </message>
    <message>
        <source>En qué día de la historia pasa cada escena que todavía no tiene uno. Los flashbacks y sueños quedan como FB1, FB2…</source>
        <translation>On which day of the story each scene without one takes place. Flashbacks and dreams become FB1, FB2…</translation>
    </message>
    <message>
        <source>Añadir entradas de Wardrobe y Maquillaje y peinados para personajes por cada script day</source>
        <translation>Add Wardrobe and Makeup and Hair entries for characters for each script day</translation>
    </message>
    <message>
        <source>Por ejemplo, «W - ANA - 3» y «MP - ANA - 3» en cada escena del día 3 donde está Ana.</source>
        <translation>For example, “W - ANA - 3” and “MP - ANA - 3” in every scene of day 3 where Ana appears.</translation>
    </message>
    <message>
        <source>Para sugerirte el desglose, el texto de este guion (encabezados, acción, personajes y diálogos) se envía a Anthropic, que lo procesa con su modelo Claude y nos devuelve las sugerencias.</source>
        <translation>To suggest the breakdown, the text of this script (headings, action, characters and dialogue) is sent to Anthropic, which processes it with its Claude model and sends the suggestions back to us.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>¿Revisar el desglose?</source>
        <translation>Review the breakdown?</translation>
    </message>
    <message>
        <source>Tienes %1 resultado(s) de Nexvia sin revisar: se reemplazan por los nuevos.</source>
        <translation>You have %1 unreviewed Nexvia result(s): they will be replaced by the new ones.</translation>
    </message>
    <message>
        <source>¿Volver a desglosar?</source>
        <translation>Break down again?</translation>
    </message>
    <message>
        <source>Volver a desglosar</source>
        <translation>Break Down Again</translation>
    </message>
</context>
<context>
    <name>VistaDetallesProyecto</name>
    <message>
        <source>Cortometraje</source>
        <translation>Short film</translation>
    </message>
    <message>
        <source>Largometraje</source>
        <translation>Feature film</translation>
    </message>
    <message>
        <source>Serie</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Otro</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Ficción</source>
        <translation>Fiction</translation>
    </message>
    <message>
        <source>Documental</source>
        <translation>Documentary</translation>
    </message>
    <message>
        <source>Híbrido</source>
        <translation>Hybrid</translation>
    </message>
    <message>
        <source>Animación</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Detalles del proyecto</source>
        <translation>Project Details</translation>
    </message>
    <message>
        <source>ej. 1er borrador</source>
        <translation>e.g. 1st draft</translation>
    </message>
    <message>
        <source>Número de tratamiento</source>
        <translation>Draft number</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Tipo de proyecto</source>
        <translation>Project type</translation>
    </message>
    <message>
        <source>ej. 90</source>
        <translation>e.g. 90</translation>
    </message>
    <message>
        <source>Duración aproximada (minutos)</source>
        <translation>Approximate length (minutes)</translation>
    </message>
    <message>
        <source>La duración va de 1 a 600 minutos.</source>
        <translation>The length ranges from 1 to 600 minutes.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Selecciona…</source>
        <translation>Select…</translation>
    </message>
    <message>
        <source>Guardando…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>VistaDiagramaSolar</name>
    <message>
        <source>Diagrama solar</source>
        <translation>Sun diagram</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>h.s.</source>
        <translation>s.t.</translation>
    </message>
    <message>
        <source>Hora del día</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Sol</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Clima</source>
        <translation>Weather</translation>
    </message>
    <message>
        <source>Clima: %1</source>
        <translation>Weather: %1</translation>
    </message>
    <message>
        <source>Elevación %1</source>
        <translation>Elevation %1</translation>
    </message>
    <message>
        <source>Hora dorada</source>
        <translation>Golden hour</translation>
    </message>
    <message>
        <source>Hora azul</source>
        <translation>Blue hour</translation>
    </message>
    <message>
        <source>Sol bajo el horizonte</source>
        <translation>Sun below the horizon</translation>
    </message>
    <message>
        <source>En el día: </source>
        <translation>During the day: </translation>
    </message>
    <message>
        <source>Aproximado, en hora solar del lugar (h.s.). No calcula sombras de edificios o árboles.</source>
        <translation>Approximate, in the place&apos;s solar time (s.t.). Does not work out shadows of buildings or trees.</translation>
    </message>
    <message>
        <source>En hora local del lugar, con un par de minutos de margen. No calcula sombras de edificios o árboles.</source>
        <translation>In the place&apos;s local time, give or take a couple of minutes. Does not work out shadows of buildings or trees.</translation>
    </message>
    <message>
        <source>Sin pronóstico aún (llega unos 15 días antes)</source>
        <translation>No forecast yet (it arrives about 15 days ahead)</translation>
    </message>
    <message>
        <source>Hace falta una ubicación en el mapa para calcular el sol.</source>
        <translation>A place on the map is needed to work out the sun.</translation>
    </message>
    <message>
        <source>%1° máx.</source>
        <translation>%1° max.</translation>
    </message>
</context>
<context>
    <name>VistaDiccionarioPersonal</name>
    <message>
        <source>Diccionario personal</source>
        <translation>Personal Dictionary</translation>
    </message>
    <message>
        <source>Palabras que nunca se marcan como error — vale para todos tus guiones, no sólo éste.</source>
        <translation>Words that are never marked as errors — applies to all your scripts, not just this one.</translation>
    </message>
    <message>
        <source>Agregar una palabra…</source>
        <translation>Add a word…</translation>
    </message>
    <message>
        <source>Agregar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Todavía no agregaste ninguna palabra.</source>
        <translation>You have not added any words yet.</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>VistaDisenadorReporte</name>
    <message>
        <source>Personalizar reporte</source>
        <translation>Customize Report</translation>
    </message>
    <message>
        <source>Arrastra cada campo a donde quieras dentro de la fila. Clic para editarlo — ancho, negrita, alineación.</source>
        <translation>Drag each field wherever you want within the row. Click to edit it — width, bold, alignment.</translation>
    </message>
    <message>
        <source>Alto de fila (pt)</source>
        <translation>Row height (pt)</translation>
    </message>
    <message>
        <source>Ajustar a la retícula</source>
        <translation>Snap to grid</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Negrita</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Alineación</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>Izquierda</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Centro</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Derecha</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Campos disponibles</source>
        <translation>Available fields</translation>
    </message>
    <message>
        <source>Ya están todos en el reporte.</source>
        <translation>They are all in the report already.</translation>
    </message>
    <message>
        <source>Restaurar por defecto</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Mostrar etiqueta («%1») antes del valor</source>
        <translation>Show the label (“%1”) before the value</translation>
    </message>
    <message>
        <source>Ancho (pt): %1</source>
        <translation>Width (pt): %1</translation>
    </message>
    <message>
        <source>Guardando…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>Se guardó en este equipo, pero no en Tavorline: </source>
        <translation>It was saved on this computer, but not on Tavorline: </translation>
    </message>
</context>
<context>
    <name>VistaEditarElemento</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Por ejemplo, 1</source>
        <translation>For example, 1</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Nombre del actor o actriz</source>
        <translation>Name of the actor or actress</translation>
    </message>
    <message>
        <source>Actor / actriz</source>
        <translation>Actor / actress</translation>
    </message>
    <message>
        <source>Sin especificar</source>
        <translation>Unspecified</translation>
    </message>
    <message>
        <source>Género</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Notas o descripción de este elemento…</source>
        <translation>Notes or description of this element…</translation>
    </message>
    <message>
        <source>Descripción</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Monto</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Costo</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>Borrar del catálogo</source>
        <translation>Delete from the Catalog</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ya hay otro elemento de %1 con el ID &quot;%2&quot; — elige uno distinto.</source>
        <translation>There is already another %1 element with the ID &quot;%2&quot; — choose a different one.</translation>
    </message>
    <message>
        <source>Este elemento ya no está en el catálogo.</source>
        <translation>This element is no longer in the catalog.</translation>
    </message>
    <message>
        <source>¿Borrar &quot;%1&quot; del catálogo?</source>
        <translation>Delete &quot;%1&quot; from the catalog?</translation>
    </message>
    <message>
        <source>Se quitará de todas las escenas donde esté agregado.</source>
        <translation>It will be removed from every scene it was added to.</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>VistaElegirEscenasGrupo</name>
    <message>
        <source>Selecciona las escenas que deseas agrupar</source>
        <translation>Select the scenes you want to group</translation>
    </message>
    <message>
        <source>Agrupa los fragmentos de una misma situación que aparecen intercalados con otras escenas: las partes de una entrevista, de un interrogatorio o de un lado de una llamada telefónica. Así puedes desglosarlos y planificar su rodaje juntos, conservando el orden del guion.</source>
        <translation>Group the fragments of one situation that appear interleaved with other scenes: the parts of an interview, of an interrogation or of one side of a phone call. That way you can break them down and plan their shoot together, keeping the script&apos;s order.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>(en otro grupo)</source>
        <translation>(in another group)</translation>
    </message>
    <message>
        <source>%1 escenas</source>
        <translation>%1 scenes</translation>
    </message>
</context>
<context>
    <name>VistaElementos</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Elementos del proyecto</source>
        <translation>Project elements</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Gestionar talento</source>
        <translation>Manage Talent</translation>
    </message>
    <message>
        <source>Asignar IDs automáticamente</source>
        <translation>Assign IDs Automatically</translation>
    </message>
    <message>
        <source>Sin elementos todavía en esta categoría.</source>
        <translation>No elements in this category yet.</translation>
    </message>
    <message>
        <source>Borrar seleccionados (%1)</source>
        <translation>Delete Selected (%1)</translation>
    </message>
    <message>
        <source>Agregar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Agregar a %1…</source>
        <translation>Add to %1…</translation>
    </message>
    <message>
        <source>Editar elemento</source>
        <translation>Edit Element</translation>
    </message>
    <message>
        <source>Borrar del catálogo</source>
        <translation>Delete from the Catalog</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ya está en el catálogo de %2.</source>
        <translation>&quot;%1&quot; is already in the %2 catalog.</translation>
    </message>
    <message>
        <source>¿Borrar &quot;%1&quot; del catálogo?</source>
        <translation>Delete &quot;%1&quot; from the catalog?</translation>
    </message>
    <message>
        <source>¿Borrar %1 elementos del catálogo?</source>
        <translation>Delete %1 elements from the catalog?</translation>
    </message>
    <message>
        <source>Se quitará de todas las escenas donde esté agregado.</source>
        <translation>It will be removed from every scene it was added to.</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>¿Asignar los IDs de %1 según la cantidad de apariciones?</source>
        <translation>Assign the %1 IDs by number of appearances?</translation>
    </message>
    <message>
        <source>Se sobrescribirán los IDs ya puestos.</source>
        <translation>The IDs already set will be overwritten.</translation>
    </message>
    <message>
        <source>Asignar IDs</source>
        <translation>Assign IDs</translation>
    </message>
    <message>
        <source>Salen de los encabezados de escena. Renombrar uno cambia cada encabezado que lo usa.</source>
        <translation>They come from the scene headings. Renaming one changes every heading that uses it.</translation>
    </message>
    <message>
        <source>Sin escenas todavía.</source>
        <translation>No scenes yet.</translation>
    </message>
    <message>
        <source>Renombrar</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>VistaEncabezados</name>
    <message>
        <source>Encabezados y pies de página</source>
        <translation>Headers and Footers</translation>
    </message>
    <message>
        <source>Izquierda</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Centro</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Derecha</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Encabezado</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Pie de página</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>Insertar campo</source>
        <translation>Insert Field</translation>
    </message>
    <message>
        <source>(en la casilla donde estás)</source>
        <translation>(in the box where you are)</translation>
    </message>
    <message>
        <source>No mostrar en la primera página</source>
        <translation>Don&apos;t show on the first page</translation>
    </message>
    <message>
        <source>«Página» sólo muestra el número si está activa «Mostrar número de página» en Configuración › Página.</source>
        <translation>“Page” only shows the number if “Show page number” is on in Settings › Page.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Sólo un editor puede cambiarlos.</source>
        <translation>Only an editor can change them.</translation>
    </message>
    <message>
        <source>Escribe lo que quieras en cada casilla e inserta campos que se llenan solos.</source>
        <translation>Type whatever you want in each box and insert fields that fill themselves in.</translation>
    </message>
</context>
<context>
    <name>VistaEscenasAgrupadas</name>
    <message>
        <source>Color del grupo</source>
        <translation>Group color</translation>
    </message>
    <message>
        <source>Editar escenas</source>
        <translation>Edit Scenes</translation>
    </message>
    <message>
        <source>Desagrupar</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Ir</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Escenas agrupadas</source>
        <translation>Grouped Scenes</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Las escenas de un grupo son fragmentos de una misma situación (misma locación y mismo momento) que en el guion aparecen intercalados con otras. En el Traziva se ven y se programan como un solo strip.</source>
        <translation>The scenes of a group are fragments of one situation (same location and same time) that appear interleaved with others in the script. In Traziva they are shown and scheduled as a single strip.</translation>
    </message>
    <message>
        <source>Resaltar escenas agrupadas en el guion</source>
        <translation>Highlight grouped scenes in the script</translation>
    </message>
    <message>
        <source>Mostrar etiqueta de Escena agrupada</source>
        <translation>Show the Grouped Scene label</translation>
    </message>
    <message>
        <source>Todavía no hay escenas agrupadas.</source>
        <translation>There are no grouped scenes yet.</translation>
    </message>
    <message>
        <source>Da clic derecho en el encabezado de una escena y elige «Agrupar escenas…»</source>
        <translation>Right-click a scene heading and choose “Group Scenes…”</translation>
    </message>
    <message>
        <source>Agrupar escenas…</source>
        <translation>Group Scenes…</translation>
    </message>
</context>
<context>
    <name>VistaEstadisticas</name>
    <message>
        <source>Calculando…</source>
        <translation>Calculating…</translation>
    </message>
    <message>
        <source>Estadísticas de guion</source>
        <translation>Script statistics</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>No se pudieron calcular las estadísticas.</source>
        <translation>The statistics could not be calculated.</translation>
    </message>
</context>
<context>
    <name>VistaEstructuras</name>
    <message>
        <source>Estructuras narrativas</source>
        <translation>Narrative Structures</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Elige una estructura de referencia — sus puntos clave se mostrarán como marcadores en la barra de minutos estimados.</source>
        <translation>Choose a reference structure — its key beats will be shown as markers on the estimated minutes bar.</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>+ Nueva estructura personalizada</source>
        <translation>+ New Custom Structure</translation>
    </message>
    <message>
        <source>sin nombre</source>
        <translation>untitled</translation>
    </message>
    <message>
        <source>Dos líneas de tiempo: %1.</source>
        <translation>Two timelines: %1.</translation>
    </message>
    <message>
        <source> y </source>
        <translation> and </translation>
    </message>
    <message>
        <source>%1 puntos en dos líneas de tiempo</source>
        <translation>%1 beats on two timelines</translation>
    </message>
    <message>
        <source>%1 puntos</source>
        <translation>%1 beats</translation>
    </message>
    <message>
        <source>Ninguna</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Predefinidas</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Tu biblioteca</source>
        <translation>Your library</translation>
    </message>
    <message>
        <source>¿Eliminar esta estructura personalizada de tu biblioteca?</source>
        <translation>Delete this custom structure from your library?</translation>
    </message>
    <message>
        <source>Cualquier guion que la tenga elegida dejará de mostrar sus marcadores.</source>
        <translation>Any script that has it chosen will stop showing its markers.</translation>
    </message>
</context>
<context>
    <name>VistaExifFoto</name>
    <message>
        <source>Datos EXIF de la foto</source>
        <translation>The photo&apos;s EXIF data</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Esta foto no trae datos EXIF. Las fotos subidas antes de esta versión los perdían al subirse; las nuevas los conservan.</source>
        <translation>This photo carries no EXIF data. Photos uploaded before this version lost it on upload; new ones keep it.</translation>
    </message>
    <message>
        <source>Dónde se tomó</source>
        <translation>Where it was taken</translation>
    </message>
    <message>
        <source>Usar la de la locación</source>
        <translation>Use the location&apos;s</translation>
    </message>
    <message>
        <source>Quitar ubicación</source>
        <translation>Remove place</translation>
    </message>
    <message>
        <source>Guardando…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>Haz clic en el mapa para cambiar la ubicación.</source>
        <translation>Click the map to change the place.</translation>
    </message>
    <message>
        <source>Sin ubicación: haz clic en el mapa para marcar dónde se tomó.</source>
        <translation>No place: click the map to mark where it was taken.</translation>
    </message>
</context>
<context>
    <name>VistaExportarNotas</name>
    <message>
        <source>Exportar notas</source>
        <translation>Export Notes</translation>
    </message>
    <message>
        <source>Abiertas</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Todas</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Qué notas</source>
        <translation>Which notes</translation>
    </message>
    <message>
        <source>Por escena</source>
        <translation>By scene</translation>
    </message>
    <message>
        <source>Por persona</source>
        <translation>By person</translation>
    </message>
    <message>
        <source>Agrupar</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Resumen al inicio</source>
        <translation>Summary at the start</translation>
    </message>
    <message>
        <source>Incluir las respuestas</source>
        <translation>Include the replies</translation>
    </message>
    <message>
        <source>Incluir notas de Corvalis</source>
        <translation>Include Corvalis notes</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Este guion todavía no tiene notas.</source>
        <translation>This script has no notes yet.</translation>
    </message>
    <message>
        <source>1 abierta de %1</source>
        <translation>1 open of %1</translation>
    </message>
    <message>
        <source>%1 abiertas de %2</source>
        <translation>%1 open of %2</translation>
    </message>
    <message>
        <source>No hay una carpeta donde escribir la vista previa.</source>
        <translation>There is no folder to write the preview to.</translation>
    </message>
    <message>
        <source>No hay una aplicación para abrir %1.</source>
        <translation>There is no application to open %1.</translation>
    </message>
</context>
<context>
    <name>VistaFichaCorvalis</name>
    <message>
        <source>Ficha del proyecto</source>
        <translation>Project sheet</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Del guion</source>
        <translation>From the script</translation>
    </message>
    <message>
        <source>De Quorix</source>
        <translation>From Quorix</translation>
    </message>
</context>
<context>
    <name>VistaGestionarTalento</name>
    <message>
        <source>Teléfono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Agente</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Teléfono del agente</source>
        <translation>Agent&apos;s phone</translation>
    </message>
    <message>
        <source>Mail del agente</source>
        <translation>Agent&apos;s email</translation>
    </message>
    <message>
        <source>Gestionar talento</source>
        <translation>Manage Talent</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Sin personajes todavía en el reparto.</source>
        <translation>No characters in the cast yet.</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Actor</translation>
    </message>
    <message>
        <source>Personaje</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>Sin ID</source>
        <translation>No ID</translation>
    </message>
</context>
<context>
    <name>VistaGuion</name>
    <message>
        <source>En modo sugerencia sólo se propone texto: unir renglones, cambiar el tipo o dar formato lo hace un editor en modo edición.</source>
        <translation>In suggestion mode you can only propose text: joining lines, changing the type or formatting is done by an editor in editing mode.</translation>
    </message>
    <message>
        <source>Pon el cursor dentro de una escena primero.</source>
        <translation>Put the cursor inside a scene first.</translation>
    </message>
    <message>
        <source>Este renglón tiene una sugerencia: acéptala o recházala primero.</source>
        <translation>This line has a suggestion: accept or reject it first.</translation>
    </message>
    <message>
        <source>Este renglón ya tiene una propuesta de %1. Un editor tiene que aceptarla o rechazarla primero.</source>
        <translation>This line already has a proposal from %1. An editor has to accept or reject it first.</translation>
    </message>
    <message>
        <source>Para crear un Diálogo dual, primero pon el cursor en la línea del PRIMER Personaje de los dos que van a hablar al mismo tiempo.</source>
        <translation>To create a Dual Dialogue, first place the cursor on the line of the FIRST of the two Characters who will speak at the same time.</translation>
    </message>
    <message>
        <source>Diálogo dual necesita dos personajes seguidos, uno justo después del otro (este Personaje, su diálogo, y enseguida el siguiente Personaje con el suyo) — no encontré un segundo personaje justo después de éste.</source>
        <translation>Dual Dialogue needs two characters in a row, one right after the other (this Character, their dialogue, and right after it the next Character with theirs) — I did not find a second character right after this one.</translation>
    </message>
    <message>
        <source>El siguiente personaje ya es parte de otro Diálogo dual.</source>
        <translation>The next character is already part of another Dual Dialogue.</translation>
    </message>
    <message>
        <source>Descripción de la acción...</source>
        <translation>Action description...</translation>
    </message>
    <message>
        <source>Texto libre...</source>
        <translation>Free text...</translation>
    </message>
    <message>
        <source>NOMBRE</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>(acotación)</source>
        <translation>(parenthetical)</translation>
    </message>
    <message>
        <source>Diálogo...</source>
        <translation>Dialogue...</translation>
    </message>
    <message>
        <source>OMITIDA</source>
        <translation>OMITTED</translation>
    </message>
    <message>
        <source>Deshacer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rehacer</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Cortar</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Pegar</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Seleccionar todo</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Negrita</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Cursiva</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Subrayado</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Sugerencia de Tavorline: </source>
        <translation>Tavorline suggestion: </translation>
    </message>
    <message>
        <source>Cambiar a</source>
        <translation>Change to</translation>
    </message>
    <message>
        <source>Descartar sugerencia</source>
        <translation>Discard Suggestion</translation>
    </message>
    <message>
        <source>Quitar elemento</source>
        <translation>Remove Element</translation>
    </message>
    <message>
        <source>Editar elemento</source>
        <translation>Edit Element</translation>
    </message>
    <message>
        <source>Añadir elemento</source>
        <translation>Add Element</translation>
    </message>
    <message>
        <source>Añadir al diccionario</source>
        <translation>Add to Dictionary</translation>
    </message>
    <message>
        <source>Omitir</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Sólo quien puede editar el guion puede cambiar esto.</source>
        <translation>Only someone who can edit the script can change this.</translation>
    </message>
</context>
<context>
    <name>VistaHojaBreakdown</name>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Todas</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Escena </source>
        <translation>Scene </translation>
    </message>
    <message>
        <source>Hoja de desglose</source>
        <translation>Breakdown Sheet</translation>
    </message>
</context>
<context>
    <name>VistaInicioSprint</name>
    <message>
        <source>Sprint de escritura</source>
        <translation>Writing Sprint</translation>
    </message>
    <message>
        <source>Minutos</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>tú eliges</source>
        <translation>you choose</translation>
    </message>
    <message>
        <source>Elige de 1 a 240 min</source>
        <translation>Choose from 1 to 240 min</translation>
    </message>
    <message>
        <source>Sonar al terminar</source>
        <translation>Ring when it ends</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Empezar · %1 min</source>
        <translation>Start · %1 min</translation>
    </message>
</context>
<context>
    <name>VistaLocaciones</name>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Revisar</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>Las locaciones viven en el servicio: sube este guion para usarlas.</source>
        <translation>Locations live on the service: upload this script to use them.</translation>
    </message>
    <message>
        <source>Todos los estados</source>
        <translation>All states</translation>
    </message>
    <message>
        <source>+ Nueva</source>
        <translation>+ New</translation>
    </message>
    <message>
        <source>Algo que cambiaste sin conexión en una locación también lo cambió alguien más: elige con cuál quedarte.</source>
        <translation>Something you changed offline in a location was also changed by someone else: choose which to keep.</translation>
    </message>
    <message>
        <source>%1 locaciones que cambiaste sin conexión también las cambió alguien más: elige con cuál quedarte.</source>
        <translation>%1 locations you changed offline were also changed by someone else: choose which to keep.</translation>
    </message>
    <message>
        <source>Todavía no hay locaciones en este guion.</source>
        <translation>This script has no locations yet.</translation>
    </message>
    <message>
        <source>Sin ficha (del desglose)</source>
        <translation>Without a record (from the breakdown)</translation>
    </message>
    <message>
        <source>Completar ficha</source>
        <translation>Complete record</translation>
    </message>
    <message>
        <source>Nueva locación</source>
        <translation>New location</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ej. Casa de la colonia Roma</source>
        <translation>E.g. House in Colonia Roma</translation>
    </message>
    <message>
        <source>Crear</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Aún no existe ninguna locación guardada para este proyecto.</source>
        <translation>No location has been saved for this project yet.</translation>
    </message>
    <message>
        <source>+ Nueva locación</source>
        <translation>+ New location</translation>
    </message>
    <message>
        <source>Enviando los últimos cambios del guion…</source>
        <translation>Sending the script’s latest changes…</translation>
    </message>
    <message>
        <source>Sincronizando la copia de las locaciones en este equipo…</source>
        <translation>Syncing the copy of the locations on this computer…</translation>
    </message>
    <message>
        <source>Cargando las locaciones…</source>
        <translation>Loading the locations…</translation>
    </message>
</context>
<context>
    <name>VistaLocacionesSinConexion</name>
    <message>
        <source>Sin conexión: ves las locaciones guardadas en este dispositivo y lo que cambies se sube solo cuando vuelva la señal. Agregar locaciones, cambiar su nombre, las fotos y el mapa necesitan internet.</source>
        <translation>Offline: you are seeing the locations saved on this device, and what you change is uploaded once the connection is back. Adding locations, renaming them, photos and the map need an internet connection.</translation>
    </message>
    <message>
        <source>No hay locaciones guardadas en este dispositivo.</source>
        <translation>No locations are saved on this device.</translation>
    </message>
    <message>
        <source>por subir</source>
        <translation>to upload</translation>
    </message>
    <message>
        <source>Disponibilidad</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>Desde</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Hasta</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Agregar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Quitar fechas necesita internet.</source>
        <translation>Removing dates needs an internet connection.</translation>
    </message>
    <message>
        <source>Sin fechas de disponibilidad.</source>
        <translation>No availability dates.</translation>
    </message>
    <message>
        <source>(por subir)</source>
        <translation>(to upload)</translation>
    </message>
</context>
<context>
    <name>VistaLogoReportes</name>
    <message>
        <source>Logo de los reportes</source>
        <translation>Report Logo</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Subir logo</source>
        <translation>Upload Logo</translation>
    </message>
    <message>
        <source>Se guarda en tu biblioteca</source>
        <translation>It is saved in your library</translation>
    </message>
    <message>
        <source>Posición del logo</source>
        <translation>Logo position</translation>
    </message>
    <message>
        <source>Izquierda</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Derecha</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Imágenes (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>El logo debe ser una imagen de hasta 5 MB.</source>
        <translation>The logo must be an image of up to 5 MB.</translation>
    </message>
    <message>
        <source>Subiendo…</source>
        <translation>Uploading…</translation>
    </message>
    <message>
        <source>Predeterminado</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>El de tu cuenta</source>
        <translation>Your account&apos;s</translation>
    </message>
    <message>
        <source>De tu biblioteca</source>
        <translation>From your library</translation>
    </message>
    <message>
        <source>Ninguno</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Sin logo en este guion</source>
        <translation>No logo in this script</translation>
    </message>
</context>
<context>
    <name>VistaMarcaAgua</name>
    <message>
        <source>Marca de agua</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>En un guion compartido esta opción es sólo tuya: no les cambia nada a los demás.</source>
        <translation>In a shared script this option is yours alone: it changes nothing for the others.</translation>
    </message>
    <message>
        <source>Mostrar marca de agua en el PDF</source>
        <translation>Show a watermark in the PDF</translation>
    </message>
    <message>
        <source>ej. BORRADOR</source>
        <translation>e.g. DRAFT</translation>
    </message>
    <message>
        <source>Inyectar marca de agua forense</source>
        <translation>Inject a forensic watermark</translation>
    </message>
    <message>
        <source>Una marca invisible y única en cada PDF que se exporte de este guion (tuyo o de tus colaboradores): si se filtra una copia, podrás saber de qué descarga salió.</source>
        <translation>An invisible, unique mark in every PDF exported from this script (yours or your collaborators&apos;): if a copy leaks, you will be able to tell which download it came from.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>VistaModoRevision</name>
    <message>
        <source>Azul (primera revisión/reescritura)</source>
        <translation>Blue (first revision/rewrite)</translation>
    </message>
    <message>
        <source>Rosa (segunda revisión)</source>
        <translation>Pink (second revision)</translation>
    </message>
    <message>
        <source>Amarillo (tercera revisión)</source>
        <translation>Yellow (third revision)</translation>
    </message>
    <message>
        <source>Verde (cuarta revisión)</source>
        <translation>Green (fourth revision)</translation>
    </message>
    <message>
        <source>Dorado/naranja (quinta revisión)</source>
        <translation>Goldenrod/orange (fifth revision)</translation>
    </message>
    <message>
        <source>Buff/beige (sexta revisión)</source>
        <translation>Buff/beige (sixth revision)</translation>
    </message>
    <message>
        <source>Salmón (séptima revisión)</source>
        <translation>Salmon (seventh revision)</translation>
    </message>
    <message>
        <source>Cereza (octava revisión)</source>
        <translation>Cherry (eighth revision)</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Cada cambio que hagas en la revisión se marca con un asterisco en el margen derecho, y las páginas que cambien llevan su color.</source>
        <translation>Every change you make in the revision is marked with an asterisk in the right margin, and the pages that change take its colour.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Continuar la revisión</source>
        <translation>Continue the revision</translation>
    </message>
    <message>
        <source>Añadir revisión</source>
        <translation>Add revision</translation>
    </message>
    <message>
        <source>Se sigue trabajando en esta misma revisión: las páginas vuelven a su color y lo que cambies se marca otra vez.</source>
        <translation>Work goes on in this same revision: the pages take their colour again and what you change is marked again.</translation>
    </message>
    <message>
        <source>Se crea una copia de este guion para trabajar la revisión — el guion actual se conserva como tratamiento anterior.</source>
        <translation>A copy of this script is made to work on the revision — the current script is kept as the earlier draft.</translation>
    </message>
    <message>
        <source>Un momento…</source>
        <translation>One moment…</translation>
    </message>
    <message>
        <source>Continuar</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Crear revisión</source>
        <translation>Create revision</translation>
    </message>
</context>
<context>
    <name>VistaNotasTraduccion</name>
    <message>
        <source>Notas de la traducción</source>
        <translation>Translation Notes</translation>
    </message>
    <message>
        <source>Entendido</source>
        <translation>Got It</translation>
    </message>
    <message>
        <source>Nexvia tradujo este guion al %1. Esto conviene que lo sepas:</source>
        <translation>Nexvia translated this script into %1. Here is what you should know:</translation>
    </message>
</context>
<context>
    <name>VistaOpcionesAgenda</name>
    <message>
        <source>Agendar con Nexvia</source>
        <translation>Schedule with Nexvia</translation>
    </message>
    <message>
        <source>Define el inicio de rodaje en Configuración › Calendario para poder agendar los strips del guion.</source>
        <translation>Set the shooting start in Settings › Calendar to be able to schedule the script&apos;s strips.</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Reparte los strips en los días de rodaje: respeta la disponibilidad del reparto y de las locaciones, junta las locaciones cercanas y el mismo momento del día, y cuida que ninguna jornada se pase. Nada cambia hasta que apliques la propuesta.</source>
        <translation>Spreads the strips over the shooting days: respects cast and location availability, keeps nearby locations and the same time of day together, and makes sure no day runs over. Nothing changes until you apply the proposal.</translation>
    </message>
    <message>
        <source>Qué agendar</source>
        <translation>What to schedule</translation>
    </message>
    <message>
        <source>Sólo los strips por asignar (%1). Lo que ya está agendado se queda.</source>
        <translation>Only the unscheduled strips (%1). What is already scheduled stays.</translation>
    </message>
    <message>
        <source>Reorganizar todo el calendario. Lo fijado (📌, clic derecho en un strip › Fijar) no se mueve.</source>
        <translation>Rearrange the whole calendar. Locked strips (📌, right-click a strip › Lock) do not move.</translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Prioridad</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>Equilibrado</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>Locaciones</source>
        <translation>Locations</translation>
    </message>
    <message>
        <source>Reparto</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>Ante todo, menos cambios de locación en un día y menos traslados.</source>
        <translation>Above all, fewer location moves within a day and fewer company moves.</translation>
    </message>
    <message>
        <source>Ante todo, que cada actor filme sus días seguidos (menos días pagados en espera).</source>
        <translation>Above all, each actor shoots their days in a row (fewer paid days on hold).</translation>
    </message>
    <message>
        <source>Pocos cambios de locación y pocos días de espera para el reparto.</source>
        <translation>Few location moves and few hold days for the cast.</translation>
    </message>
    <message>
        <source>Jornada: %1 · meta de %2 páginas por día.</source>
        <translation>Work day: %1 · goal of %2 pages per day.</translation>
    </message>
    <message>
        <source>Agregar la comida a cada jornada: un banner «COMIDA» antes de las 6:10 h de trabajo (no en los días que ya tienen una).</source>
        <translation>Add the meal to each work day: a “MEAL” banner before 6:10 h of work (not on days that already have one).</translation>
    </message>
    <message>
        <source>Añadir banners de día de rodaje: «Día 1», «Día 2»… hasta arriba de cada día que se filma (sin contar descansos).</source>
        <translation>Add shoot day banners: “Day 1”, “Day 2”… at the top of each day that is shot (rest days not counted).</translation>
    </message>
    <message>
        <source>%1 escenas no tienen tiempo de rodaje estimado.</source>
        <translation>%1 scenes have no estimated shooting time.</translation>
    </message>
    <message>
        <source>Estimarlo con Nexvia: lee cada escena y su desglose.</source>
        <translation>Estimate it with Nexvia: it reads each scene and its breakdown.</translation>
    </message>
    <message>
        <source>Se calcula por sus octavos y su desglose.</source>
        <translation>It is calculated from their eighths and their breakdown.</translation>
    </message>
    <message>
        <source>Al aplicar, guardar ese tiempo en cada escena (lo puedes cambiar después).</source>
        <translation>When applying, save that time in each scene (you can change it later).</translation>
    </message>
    <message>
        <source>%1 escenas no tienen resumen.</source>
        <translation>%1 scenes have no summary.</translation>
    </message>
    <message>
        <source>Generar el resumen de las escenas que no lo tienen, con Nexvia (una línea cada una; se guarda al aplicar).</source>
        <translation>Write the summary of the scenes that have none, with Nexvia (one line each; it is saved when applying).</translation>
    </message>
    <message>
        <source>Para eso, el texto de estas escenas (encabezado, acción, diálogos y su desglose) se envía a Anthropic.</source>
        <translation>For that, the text of these scenes (heading, action, dialogue and their breakdown) is sent to Anthropic.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Agendando…</source>
        <translation>Scheduling…</translation>
    </message>
    <message>
        <source>Agendar</source>
        <translation>Schedule</translation>
    </message>
</context>
<context>
    <name>VistaPapelera</name>
    <message>
        <source>1 guion.</source>
        <translation>1 script.</translation>
    </message>
    <message>
        <source>%1 guiones.</source>
        <translation>%1 scripts.</translation>
    </message>
    <message>
        <source>Se borra mañana</source>
        <translation>Deleted tomorrow</translation>
    </message>
    <message>
        <source>Se borra en %1 días</source>
        <translation>Deleted in %1 days</translation>
    </message>
    <message>
        <source>La papelera está vacía.</source>
        <translation>The trash is empty.</translation>
    </message>
    <message>
        <source>Restaurar</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Eliminar definitivamente</source>
        <translation>Delete Permanently</translation>
    </message>
    <message>
        <source>¿Vaciar la papelera?</source>
        <translation>Empty the trash?</translation>
    </message>
    <message>
        <source>¿Vaciar la papelera (%1 guiones)?</source>
        <translation>Empty the trash (%1 scripts)?</translation>
    </message>
    <message>
        <source>Se borran para siempre. No se puede deshacer.</source>
        <translation>They are deleted forever. This cannot be undone.</translation>
    </message>
    <message>
        <source>Los archivos se van a la Papelera.</source>
        <translation>The files go to the Trash.</translation>
    </message>
    <message>
        <source>Vaciar</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>¿Eliminar «%1» para siempre?</source>
        <translation>Delete “%1” forever?</translation>
    </message>
    <message>
        <source>No se puede deshacer.</source>
        <translation>This cannot be undone.</translation>
    </message>
    <message>
        <source>El archivo se va a la Papelera.</source>
        <translation>The file goes to the Trash.</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>VistaPersonajes</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Añadir</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Personajes</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Comparar presencia</source>
        <translation>Compare Presence</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Personalizar campos</source>
        <translation>Customize Fields</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 personajes</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>%1 min estimados</source>
        <translation>%1 min estimated</translation>
    </message>
    <message>
        <source>Todavía no hay personajes: aparecen en cuanto alguien habla en el guion o se agregan a Reparto.</source>
        <translation>No characters yet: they appear as soon as someone speaks in the script or is added to Cast.</translation>
    </message>
    <message>
        <source>Esc. %1 · %2</source>
        <translation>Sc. %1 · %2</translation>
    </message>
    <message>
        <source> (no aparece)</source>
        <translation> (does not appear)</translation>
    </message>
    <message>
        <source>Escribe qué pasa en ese momento.</source>
        <translation>Write what happens at that moment.</translation>
    </message>
    <message>
        <source>Arco</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>Proponer con Nexvia</source>
        <translation>Propose with Nexvia</translation>
    </message>
    <message>
        <source>+ Añadir momento</source>
        <translation>+ Add Moment</translation>
    </message>
    <message>
        <source> no tiene arco.</source>
        <translation> has no arc.</translation>
    </message>
    <message>
        <source>Añadir arco</source>
        <translation>Add Arc</translation>
    </message>
    <message>
        <source>Escena borrada</source>
        <translation>Deleted scene</translation>
    </message>
    <message>
        <source>Esc. %1</source>
        <translation>Sc. %1</translation>
    </message>
    <message>
        <source>Ir a la escena %1</source>
        <translation>Go to Scene %1</translation>
    </message>
    <message>
        <source>Escribe aquí…</source>
        <translation>Write here…</translation>
    </message>
    <message>
        <source>Quitar momento</source>
        <translation>Remove Moment</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Nexvia propuso %1 momentos a partir de las escenas de %2. Revisa cada uno; lo que ya tiene no se toca.</source>
        <translation>Nexvia proposed %1 moments from the scenes of %2. Review each one; what is already there is not touched.</translation>
    </message>
    <message>
        <source>Usar todos</source>
        <translation>Use All</translation>
    </message>
    <message>
        <source>Descartar todos</source>
        <translation>Discard All</translation>
    </message>
    <message>
        <source>Usar</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>Qué cambia en él o en ella en esa escena</source>
        <translation>What changes in them in that scene</translation>
    </message>
    <message>
        <source>Escribe el nombre del campo.</source>
        <translation>Type the field&apos;s name.</translation>
    </message>
    <message>
        <source>Ya hay 40 campos: quita alguno antes.</source>
        <translation>There are already 40 fields: remove one first.</translation>
    </message>
    <message>
        <source>Ya hay un campo con ese nombre.</source>
        <translation>There is already a field with that name.</translation>
    </message>
    <message>
        <source>Un personaje tiene algo escrito ahí y se borrará.</source>
        <translation>One character has something written there and it will be deleted.</translation>
    </message>
    <message>
        <source>%1 personajes tienen algo escrito ahí y se borrará.</source>
        <translation>%1 characters have something written there and it will be deleted.</translation>
    </message>
    <message>
        <source>¿Eliminar el campo «%1»?</source>
        <translation>Delete the field “%1”?</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Texto largo</source>
        <translation>Long text</translation>
    </message>
    <message>
        <source>Texto corto</source>
        <translation>Short text</translation>
    </message>
    <message>
        <source>Ocultar</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Mostrar</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Aplica a todo el equipo de este guion. Ocultar un campo no borra lo que tenga escrito.</source>
        <translation>Applies to the whole team of this script. Hiding a field does not delete what is written in it.</translation>
    </message>
    <message>
        <source>Quién es</source>
        <translation>Who they are</translation>
    </message>
    <message>
        <source>Nuevo campo</source>
        <translation>New field</translation>
    </message>
    <message>
        <source>Edad, signo zodiacal, su miedo…</source>
        <translation>Age, star sign, their fear…</translation>
    </message>
    <message>
        <source>Secciones</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Relaciones</source>
        <translation>Relationships</translation>
    </message>
    <message>
        <source>Su voz</source>
        <translation>Their voice</translation>
    </message>
    <message>
        <source>Llenar con Nexvia</source>
        <translation>Fill with Nexvia</translation>
    </message>
    <message>
        <source>Nexvia propuso %1 campos vacíos a partir de las escenas de %2. Revisa cada propuesta; lo que ya escribiste no se toca.</source>
        <translation>Nexvia proposed %1 empty fields from the scenes of %2. Review each proposal; what you already wrote is not touched.</translation>
    </message>
    <message>
        <source>Usar todas</source>
        <translation>Use All</translation>
    </message>
    <message>
        <source>Descartar todas</source>
        <translation>Discard All</translation>
    </message>
    <message>
        <source>campo propio</source>
        <translation>custom field</translation>
    </message>
    <message>
        <source>Propuesta de Nexvia</source>
        <translation>Nexvia proposal</translation>
    </message>
    <message>
        <source>Leyendo sus escenas…</source>
        <translation>Reading their scenes…</translation>
    </message>
    <message>
        <source>Sube el guion a Tavorline para usar Nexvia.</source>
        <translation>Upload the script to Tavorline to use Nexvia.</translation>
    </message>
    <message>
        <source>Nexvia no encontró qué proponer para los campos vacíos.</source>
        <translation>Nexvia found nothing to propose for the empty fields.</translation>
    </message>
    <message>
        <source>Nexvia no encontró momentos en que cambie.</source>
        <translation>Nexvia found no moments where they change.</translation>
    </message>
    <message>
        <source>Marca al menos un personaje.</source>
        <translation>Check at least one character.</translation>
    </message>
    <message>
        <source>El PDF de personajes sólo se puede hacer en un guion de Tavorline.</source>
        <translation>The characters PDF can only be made for a Tavorline script.</translation>
    </message>
    <message>
        <source>Todos (%1)</source>
        <translation>All (%1)</translation>
    </message>
    <message>
        <source>Elegir personajes</source>
        <translation>Choose characters</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Ninguno</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Todos</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Incluir</source>
        <translation>Include</translation>
    </message>
    <message>
        <source>Presencia y datos</source>
        <translation>Presence and details</translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Cada personaje en su propia página</source>
        <translation>Each character on its own page</translation>
    </message>
    <message>
        <source>Elige con quién.</source>
        <translation>Choose with whom.</translation>
    </message>
    <message>
        <source>Qué son el uno para el otro</source>
        <translation>What they are to each other</translation>
    </message>
    <message>
        <source>Quitar relación</source>
        <translation>Remove Relationship</translation>
    </message>
    <message>
        <source>+ Añadir relación</source>
        <translation>+ Add Relationship</translation>
    </message>
    <message>
        <source>Sin relaciones.</source>
        <translation>No relationships.</translation>
    </message>
    <message>
        <source>Añadir relación</source>
        <translation>Add Relationship</translation>
    </message>
    <message>
        <source>Hermano menor; lo protege y lo asfixia</source>
        <translation>Younger brother; protects him and smothers him</translation>
    </message>
    <message>
        <source>todos sus diálogos, en orden</source>
        <translation>all their dialogue, in order</translation>
    </message>
    <message>
        <source>Ver menos</source>
        <translation>Show Less</translation>
    </message>
    <message>
        <source>Ver los %1 diálogos</source>
        <translation>Show the %1 Lines of Dialogue</translation>
    </message>
</context>
<context>
    <name>VistaReportarProblema</name>
    <message>
        <source>Imágenes (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>No se pudo enviar el reporte</source>
        <translation>The report could not be sent</translation>
    </message>
    <message>
        <source>Reportar un problema</source>
        <translation>Report a Problem</translation>
    </message>
    <message>
        <source>¿Qué pasó?</source>
        <translation>What happened?</translation>
    </message>
    <message>
        <source>Cuéntanos qué estabas haciendo, qué esperabas que pasara y qué pasó en realidad.</source>
        <translation>Tell us what you were doing, what you expected to happen and what actually happened.</translation>
    </message>
    <message>
        <source>Captura de pantalla</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>(opcional)</source>
        <translation>(optional)</translation>
    </message>
    <message>
        <source>Elegir imagen…</source>
        <translation>Choose Image…</translation>
    </message>
    <message>
        <source>Adjuntar esta captura</source>
        <translation>Attach this screenshot</translation>
    </message>
    <message>
        <source>Elige una imagen o arrástrala aquí</source>
        <translation>Choose an image or drag it here</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>¡Gracias por avisarnos!</source>
        <translation>Thanks for letting us know!</translation>
    </message>
    <message>
        <source>Ya nos llegó tu reporte. Te avisaremos cuando quede resuelto.</source>
        <translation>We got your report. We will let you know when it is resolved.</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Enviando…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Enviar reporte</source>
        <translation>Send Report</translation>
    </message>
    <message>
        <source>Cuéntanos un poco más de lo que pasó.</source>
        <translation>Tell us a bit more about what happened.</translation>
    </message>
</context>
<context>
    <name>VistaReportes</name>
    <message>
        <source>Reportes y Strips</source>
        <translation>Reports and Strips</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Strips</source>
        <translation>Strips</translation>
    </message>
    <message>
        <source>Reportes</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Formato: CSV</source>
        <translation>Format: CSV</translation>
    </message>
    <message>
        <source>Formato: PDF</source>
        <translation>Format: PDF</translation>
    </message>
    <message>
        <source>Exportar todos los reportes</source>
        <translation>Export All Reports</translation>
    </message>
    <message>
        <source>Personalizar reporte</source>
        <translation>Customize Report</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>No hay una carpeta donde escribir la vista previa.</source>
        <translation>There is no folder to write the preview to.</translation>
    </message>
    <message>
        <source>No se pudo crear %1.</source>
        <translation>Could not create %1.</translation>
    </message>
    <message>
        <source>No hay una aplicación para abrir %1.</source>
        <translation>There is no application to open %1.</translation>
    </message>
    <message>
        <source>Los reportes se exportan en el formato elegido en Configuración › Escritura: PDF o CSV.</source>
        <translation>Reports are exported in the format chosen in Settings › Writing: PDF or CSV.</translation>
    </message>
    <message>
        <source>Define el inicio de rodaje en Configuración › Calendario.</source>
        <translation>Set the shooting start in Settings › Calendar.</translation>
    </message>
</context>
<context>
    <name>VistaRevisarCambio</name>
    <message>
        <source>Revisar el cambio</source>
        <translation>Review the Change</translation>
    </message>
    <message>
        <source>Mover la escena al %1</source>
        <translation>Move the scene to %1</translation>
    </message>
    <message>
        <source>Mover la escena %1 al %2</source>
        <translation>Move scene %1 to %2</translation>
    </message>
    <message>
        <source>Mover las escenas al %1</source>
        <translation>Move the scenes to %1</translation>
    </message>
    <message>
        <source>Mover las escenas %1 al %2</source>
        <translation>Move scenes %1 to %2</translation>
    </message>
    <message>
        <source>Comparar con otra fecha</source>
        <translation>Compare with Another Date</translation>
    </message>
    <message>
        <source>Todos pueden</source>
        <translation>Everyone can</translation>
    </message>
    <message>
        <source>Con conflictos</source>
        <translation>With conflicts</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Mover al %1</source>
        <translation>Move to %1</translation>
    </message>
    <message>
        <source>Mover de todos modos al %1</source>
        <translation>Move to %1 Anyway</translation>
    </message>
    <message>
        <source>Todos pueden ese día.</source>
        <translation>Everyone can make that day.</translation>
    </message>
    <message>
        <source>Locación %1 fuera de su disponibilidad</source>
        <translation>Location %1 outside its availability</translation>
    </message>
    <message>
        <source>Día libre o de viaje</source>
        <translation>Day off or travel day</translation>
    </message>
</context>
<context>
    <name>VistaRevisarOrtografia</name>
    <message>
        <source>Revisar ortografía</source>
        <translation>Check Spelling</translation>
    </message>
    <message>
        <source>No se encontró ningún error de ortografía 🎉</source>
        <translation>No spelling errors were found 🎉</translation>
    </message>
    <message>
        <source>Ignorar</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Agregar al diccionario</source>
        <translation>Add to Dictionary</translation>
    </message>
    <message>
        <source>Cambiar todas</source>
        <translation>Change All</translation>
    </message>
    <message>
        <source>Cambiar</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>VistaSides</name>
    <message>
        <source>Sides</source>
        <translation>Sides</translation>
    </message>
    <message>
        <source>Un PDF con las páginas originales del guion donde están las escenas que elijas; lo demás de esas páginas sale tachado.</source>
        <translation>A PDF with the script&apos;s original pages where the scenes you choose are; the rest of those pages is crossed out.</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Todas</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Ninguna</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Este guion todavía no tiene escenas.</source>
        <translation>This script has no scenes yet.</translation>
    </message>
    <message>
        <source>Marcar sus escenas…</source>
        <translation>Mark Their Scenes…</translation>
    </message>
    <message>
        <source>Por personaje</source>
        <translation>By character</translation>
    </message>
    <message>
        <source>Por día de rodaje</source>
        <translation>By shoot day</translation>
    </message>
    <message>
        <source>Marcar las escenas del día…</source>
        <translation>Mark the Day&apos;s Scenes…</translation>
    </message>
    <message>
        <source>Cargando…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Rango de escenas</source>
        <translation>Scene range</translation>
    </message>
    <message>
        <source>De</source>
        <translation>From</translation>
    </message>
    <message>
        <source>A</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Marcar</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Marca de agua</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>ej. ELIA FORNAS · CASTING</source>
        <translation>e.g. ELIA FORNAS · CASTING</translation>
    </message>
    <message>
        <source>Sólo para estas sides; no cambia la del guion.</source>
        <translation>Only for these sides; it does not change the script&apos;s.</translation>
    </message>
    <message>
        <source>Resaltar los diálogos de</source>
        <translation>Highlight the dialogue of</translation>
    </message>
    <message>
        <source>Generar PDF</source>
        <translation>Generate PDF</translation>
    </message>
    <message>
        <source>OMITIDA</source>
        <translation>OMITTED</translation>
    </message>
    <message>
        <source>Escena sin encabezado</source>
        <translation>Scene without a heading</translation>
    </message>
    <message>
        <source>Nadie</source>
        <translation>Nobody</translation>
    </message>
    <message>
        <source>No hay escenas agendadas en el Calendario (de este guion o de su Traziva).</source>
        <translation>There are no scenes scheduled in the Calendar (of this script or of its Traziva).</translation>
    </message>
    <message>
        <source>No encontré esas escenas. Usa los números tal como aparecen en el guion (por ejemplo 12 o 12A).</source>
        <translation>I could not find those scenes. Use the numbers as they appear in the script (for example 12 or 12A).</translation>
    </message>
    <message>
        <source>Elige al menos una escena.</source>
        <translation>Choose at least one scene.</translation>
    </message>
    <message>
        <source>Escribe el texto de la marca de agua.</source>
        <translation>Type the watermark text.</translation>
    </message>
    <message>
        <source>Escenas:</source>
        <translation>Scenes:</translation>
    </message>
    <message>
        <source> escenas elegidas</source>
        <translation> scenes chosen</translation>
    </message>
    <message>
        <source>Generando…</source>
        <translation>Generating…</translation>
    </message>
    <message>
        <source>No se pudo generar el PDF.</source>
        <translation>Could not generate the PDF.</translation>
    </message>
    <message>
        <source>No hay una carpeta donde escribir los sides.</source>
        <translation>There is no folder to write the sides to.</translation>
    </message>
    <message numerus="yes">
        <source>Día %1 · %2 (%n escenas)</source>
        <translation>
            <numerusform>Day %1 · %2 (%n scene)</numerusform>
            <numerusform>Day %1 · %2 (%n scenes)</numerusform>
        </translation>
    </message>
    <message>
        <source>Guardar PDF…</source>
        <translation>Save PDF…</translation>
    </message>
</context>
<context>
    <name>VistaStripboard</name>
    <message>
        <source>Stripboard General</source>
        <translation>General Stripboard</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Sin escenas todavía.</source>
        <translation>No scenes yet.</translation>
    </message>
</context>
<context>
    <name>VistaStripboardCalendario</name>
    <message>
        <source>Stripboard</source>
        <translation>Stripboard</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Buscar en el stripboard</source>
        <translation>Search the stripboard</translation>
    </message>
    <message>
        <source>Todavía no hay nada agendado en el Calendario.</source>
        <translation>Nothing is scheduled in the Calendar yet.</translation>
    </message>
    <message>
        <source>Sin resultados</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>VistaSugerenciasIa</name>
    <message>
        <source>Correcciones (%1)</source>
        <translation>Corrections (%1)</translation>
    </message>
    <message>
        <source>Hallazgos (%1)</source>
        <translation>Findings (%1)</translation>
    </message>
    <message>
        <source>Script days (%1)</source>
        <translation>Script days (%1)</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Revisión del desglose</source>
        <translation>Breakdown review</translation>
    </message>
    <message>
        <source>Revisar sugerencias de desglose</source>
        <translation>Review breakdown suggestions</translation>
    </message>
    <message>
        <source>Revisó %1 elementos del desglose; %2 sin observaciones. Nada cambia hasta que lo apliques.</source>
        <translation>Reviewed %1 breakdown elements; %2 without remarks. Nothing changes until you apply it.</translation>
    </message>
    <message>
        <source>Omisiones (%1)</source>
        <translation>Omissions (%1)</translation>
    </message>
    <message>
        <source>Sugerencias (%1)</source>
        <translation>Suggestions (%1)</translation>
    </message>
    <message>
        <source>Descartar omisiones</source>
        <translation>Discard Omissions</translation>
    </message>
    <message>
        <source>Descartar todas</source>
        <translation>Discard All</translation>
    </message>
    <message>
        <source>Aceptar omisiones</source>
        <translation>Accept Omissions</translation>
    </message>
    <message>
        <source>Guardar todas</source>
        <translation>Save All</translation>
    </message>
    <message>
        <source>‹ Categorías</source>
        <translation>‹ Categories</translation>
    </message>
    <message>
        <source>Cambiar a…</source>
        <translation>Change to…</translation>
    </message>
    <message>
        <source>Rechazar</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Renombrar como</source>
        <translation>Rename as</translation>
    </message>
    <message>
        <source>Unir %1 como</source>
        <translation>Merge %1 as</translation>
    </message>
    <message>
        <source>Renombrar</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Unir</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>¿Descartar todas las sugerencias?</source>
        <translation>Discard all suggestions?</translation>
    </message>
    <message>
        <source>Ninguna se agrega al desglose. Lo que ya guardaste se queda.</source>
        <translation>None is added to the breakdown. What you already saved stays.</translation>
    </message>
    <message>
        <source>Categoría: %1 → %2</source>
        <translation>Category: %1 → %2</translation>
    </message>
    <message>
        <source>Nombre: %1 → %2</source>
        <translation>Name: %1 → %2</translation>
    </message>
    <message>
        <source>Es el mismo que «%1»: unirlos</source>
        <translation>Same as “%1”: merge them</translation>
    </message>
    <message>
        <source>No es un elemento del desglose: quitarlo de todas sus escenas</source>
        <translation>Not a breakdown element: remove it from all its scenes</translation>
    </message>
    <message>
        <source>Ir a la escena</source>
        <translation>Go to Scene</translation>
    </message>
    <message>
        <source>Ignorar</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Aplicar</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Ignorar todas</source>
        <translation>Ignore All</translation>
    </message>
    <message>
        <source>Aplicar todas</source>
        <translation>Apply All</translation>
    </message>
    <message>
        <source>¿Aplicar las %1 correcciones?</source>
        <translation>Apply the %1 corrections?</translation>
    </message>
    <message>
        <source>Se cambian categorías y nombres, se unen los duplicados y se quitan los que no son elementos. Puedes deshacerlo con %1.</source>
        <translation>Categories and names are changed, duplicates are merged and what is not an element is removed. You can undo it with %1.</translation>
    </message>
    <message>
        <source>Escena %1</source>
        <translation>Scene %1</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Descartar todos</source>
        <translation>Discard All</translation>
    </message>
    <message>
        <source>El día de la historia que Nexvia intuyó para cada escena. Corrige el que haga falta o bórralo para dejar esa escena sin script day. Nada cambia hasta que los apliques.</source>
        <translation>The story day Nexvia inferred for each scene. Correct any that needs it, or clear it to leave that scene without a script day. Nothing changes until you apply them.</translation>
    </message>
    <message>
        <source>Nexvia no lo tiene claro</source>
        <translation>Nexvia is not sure</translation>
    </message>
    <message>
        <source>Añadir entradas de Wardrobe y Maquillaje/Peinados</source>
        <translation>Add Wardrobe and Makeup/Hair entries</translation>
    </message>
    <message>
        <source>Descartar script days</source>
        <translation>Discard Script Days</translation>
    </message>
    <message>
        <source>Aplicar script days</source>
        <translation>Apply Script Days</translation>
    </message>
    <message numerus="yes">
        <source>En %n escenas. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que ya está.</source>
        <translation>
            <numerusform>In %n scene. Open a category to accept, change or reject each element, or save them all: they enter the breakdown as if you had marked them by hand, without repeating what is already there.</numerusform>
            <numerusform>In %n scenes. Open a category to accept, change or reject each element, or save them all: they enter the breakdown as if you had marked them by hand, without repeating what is already there.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementos</source>
        <translation>
            <numerusform>%n element</numerusform>
            <numerusform>%n elements</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n menciones</source>
        <translation>
            <numerusform>%n mention</numerusform>
            <numerusform>%n mentions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n escenas</source>
        <translation>
            <numerusform>%n scene</numerusform>
            <numerusform>%n scenes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VistaTraducir</name>
    <message>
        <source>Traducir guion</source>
        <translation>Translate Script</translation>
    </message>
    <message>
        <source>Se crea una copia traducida con el idioma en el título. El original no cambia, y puedes seguir trabajando mientras se traduce.</source>
        <translation>A translated copy is created with the language in its title. The original does not change, and you can keep working while it is translated.</translation>
    </message>
    <message>
        <source>Para traducirlo, el texto de este guion (encabezados, acción, personajes, diálogos con sus versiones alternativas y resúmenes de escena) se envía a Anthropic, que lo procesa con su modelo Claude y nos devuelve la traducción.</source>
        <translation>To translate it, the text of this script (headings, action, characters, dialogue with its alternative versions and scene summaries) is sent to Anthropic, which processes it with its Claude model and sends the translation back to us.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Rápida y económica. Para darte una idea o tener un primer borrador.</source>
        <translation>Quick and inexpensive. To get an idea or a first draft.</translation>
    </message>
    <message>
        <source>Buena para leer y compartir: cuida el sentido y que los diálogos suenen naturales.</source>
        <translation>Good for reading and sharing: it keeps the meaning and makes the dialogue sound natural.</translation>
    </message>
    <message>
        <source>Más cuidada: el tono, la voz de cada personaje, los modismos y el humor.</source>
        <translation>More careful: the tone, each character&apos;s voice, idioms and humour.</translation>
    </message>
    <message>
        <source>La más fina, para entregar: cuida cada matiz. Es la que más tarda.</source>
        <translation>The finest, for delivery: it takes care of every nuance. It takes the longest.</translation>
    </message>
    <message>
        <source>Empezando…</source>
        <translation>Starting…</translation>
    </message>
    <message>
        <source>Traducir</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>Aceptar y traducir</source>
        <translation>Accept and Translate</translation>
    </message>
    <message>
        <source>No se pudo abrir. Revisa tu conexión e intenta de nuevo.</source>
        <translation>Could not open. Check your connection and try again.</translation>
    </message>
    <message>
        <source>El guion todavía no tiene texto que traducir.</source>
        <translation>The script has no text to translate yet.</translation>
    </message>
    <message>
        <source>Detectar automáticamente</source>
        <translation>Detect automatically</translation>
    </message>
    <message>
        <source>Idioma original</source>
        <translation>Original language</translation>
    </message>
    <message>
        <source>Traducir a</source>
        <translation>Translate into</translation>
    </message>
    <message>
        <source>Elige un idioma distinto al original.</source>
        <translation>Choose a language other than the original.</translation>
    </message>
    <message>
        <source>Calidad</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>VistaVerNota</name>
    <message>
        <source>Nota</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Responder…</source>
        <translation>Reply…</translation>
    </message>
    <message>
        <source>Responder</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Borrar nota</source>
        <translation>Delete Note</translation>
    </message>
    <message>
        <source>Guardar cambios</source>
        <translation>Save Changes</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Resuelta</source>
        <translation>Resolved</translation>
    </message>
    <message>
        <source>Inicia sesión para añadir notas.</source>
        <translation>Sign in to add notes.</translation>
    </message>
    <message>
        <source>Resolver</source>
        <translation>Resolve</translation>
    </message>
    <message>
        <source>Reabrir</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Delete</translation>
    </message>
</context>
</TS>
