// Page start-up: runs once, top to bottom, when the document has loaded.
// Nothing waits for the network: no scan, no connection, no timer at start.
import './styles/main.css';
import { makePlayerId } from './room/player-id';
import { hasBridge } from './shell/bridge';
import { loadFrpSettings } from './shell/frp-settings';
import { loadPageParams } from './shell/page-params';
import { page } from './shell/page-state';
import { platformClass } from './shell/platform';
import { renderApp } from './shell/render';
import { loadMyName, loadWanSettings } from './shell/stored-settings';
import { installTestHook } from './shell/test-hook';

page.isDesktopApp = hasBridge();
const cls = platformClass(navigator.userAgent);
if (cls) document.documentElement.classList.add(cls);
loadPageParams();
loadWanSettings();
loadFrpSettings();
page.myPlayerId = makePlayerId();
loadMyName();
if (import.meta.env.MODE === 'e2e') installTestHook();
renderApp();
