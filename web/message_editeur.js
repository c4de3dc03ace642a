// The editor's message line, below its buttons: what Open, Save, a share
// link or the browser's storage last had to tell, in the page's language.
import { afficher } from './langue.js';

const message = document.getElementById('messageEditeur');

// Shows the message that `rendu` gives, in the page's language.
export function informer(rendu) {
  afficher(message, () => {
    message.textContent = rendu();
  });
}
