// Page start-up: runs once, top to bottom, when the document has loaded.
// Nothing waits for the network: no scan, no connection, no timer at start.
import './styles/main.css';
import { onRoomEntry } from './room/enter-room';
import { makePlayerId } from './room/player-id';
import { hasBridge } from './shell/bridge';
import { loadPageParams } from './shell/page-params';
import { page } from './shell/page-state';
import { platformClass } from './shell/platform';
import { renderApp } from './shell/render';
import { loadMyName, loadWanSettings } from './shell/stored-settings';
import { installTestHook } from './shell/test-hook';
import { dealSound } from './sound';

page.isDesktopApp = hasBridge();
const cls = platformClass(navigator.userAgent);
if (cls) document.documentElement.classList.add(cls);
loadPageParams();
loadWanSettings();
page.myPlayerId = makePlayerId();
loadMyName();
// Every device that enters a room preloads the deal sounds, so the first deal is heard at once.
onRoomEntry(() => void dealSound._ensureBuffers());
if (import.meta.env.MODE === 'e2e') installTestHook();
renderApp();
