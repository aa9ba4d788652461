// Starts prnls for the descriptions of the window: the language client speaks with it over
// its standard input and output, and prnls turns the editor's text into code page 866 itself.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate() {
  const command = vscode.workspace.getConfiguration('prndesc').get('server.path') || 'prnls';
  client = new LanguageClient('prnls', 'prnls', { command, args: [] },
                              { documentSelector: [{ language: 'prndesc' }] });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
