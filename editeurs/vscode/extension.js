'use strict';
// The simulateur task: runs the simulator on a New.asm of the workspace in
// the integrated terminal, where each key press runs one step, and reads
// its diagnostics with the simulateur problem matcher.
const path = require('path');
const vscode = require('vscode');

const TYPE = 'simulateur';
const MATCHER = '$simulateur';
const SOURCE_DEFAUT = 'New.asm';
// The sources that the provider offers: New.asm, and the *.New.asm that the
// language takes too. Dependencies' folders hold none of a student's.
const MOTIF_SOURCES = '**/{New.asm,*.New.asm}';
const EXCLUS = '**/node_modules/**';
const SOURCES_AU_PLUS = 200;

// The program to start: the setting, a name looked up on PATH, or a path,
// which a relative setting takes from the workspace folder.
function programme(dossier) {
  const reglage = vscode.workspace.getConfiguration('simulateur', dossier.uri).get('path') || 'simulateur';
  if (path.isAbsolute(reglage) || !/[\\/]/.test(reglage)) {
    return reglage;
  }
  return path.join(dossier.uri.fsPath, reglage);
}

// The task of `definition` in the workspace folder `dossier`. The program
// runs in the folder itself and is given the source's path from there, so
// that its diagnostics name the file relative to the folder, as the
// problem matcher reads them; New.asm at the top of the folder is the run
// without arguments.
function tache(definition, dossier) {
  const source = (definition.source || SOURCE_DEFAUT).split(path.sep).join('/');
  const args = source === SOURCE_DEFAUT ? [] : [source];
  const execution = new vscode.ProcessExecution(programme(dossier), args, { cwd: dossier.uri.fsPath });
  const t = new vscode.Task(definition, dossier, source, TYPE, execution, [MATCHER]);
  // The terminal takes the keys of the run: it is shown and focused, and
  // each run starts on a clear one.
  t.presentationOptions = {
    reveal: vscode.TaskRevealKind.Always,
    focus: true,
    panel: vscode.TaskPanelKind.Dedicated,
    clear: true,
  };
  return t;
}

// One task for each source of each workspace folder, the folder's own
// New.asm first.
async function taches() {
  const resultat = [];
  for (const dossier of vscode.workspace.workspaceFolders || []) {
    const fichiers = await vscode.workspace.findFiles(
      new vscode.RelativePattern(dossier, MOTIF_SOURCES), EXCLUS, SOURCES_AU_PLUS);
    const sources = fichiers
      .map((uri) => path.relative(dossier.uri.fsPath, uri.fsPath).split(path.sep).join('/'))
      .sort((a, b) => (a === SOURCE_DEFAUT ? -1 : b === SOURCE_DEFAUT ? 1 : a.localeCompare(b)));
    for (const source of sources) {
      const definition = { type: TYPE };
      if (source !== SOURCE_DEFAUT) {
        definition.source = source;
      }
      resultat.push(tache(definition, dossier));
    }
  }
  return resultat;
}

function activate(context) {
  context.subscriptions.push(vscode.tasks.registerTaskProvider(TYPE, {
    provideTasks: () => taches(),
    // A task of tasks.json: its own definition, in its own folder.
    resolveTask(t) {
      const dossier = t.scope;
      if (t.definition.type !== TYPE || !dossier || typeof dossier !== 'object') {
        return undefined;
      }
      return tache(t.definition, dossier);
    },
  }));
}

function deactivate() {}

module.exports = { activate, deactivate };
