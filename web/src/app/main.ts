// Page start-up: runs once, top to bottom, when the document has loaded.
// Nothing waits for the network: no scan, no connection, no timer at start.
import '../styles/main.css';
import { gameRules } from '../games/registry';
import { ui } from '../screens/ui-state';
import { onRoomEntry, wireSession } from '../session/enter-room';
import { lobbySettings } from '../session/lobby-settings';
import { session } from '../session/session';
import { hasBridge } from '../shell/bridge';
import { loadFrpSettings } from '../shell/frp-settings';
import { loadPageParams } from '../shell/page-params';
import { platformClass } from '../shell/platform';
import { loadStoredName, loadWanSettings } from '../shell/stored-settings';
import { loadTabPlayerId } from '../shell/tab-player-id';
import { dealSound } from '../sound';
import { installViewHandlers, renderApp } from './render';
import { installTestHook } from './test-hook';

ui.isDesktopApp = hasBridge();
const cls = platformClass(navigator.userAgent);
if (cls) document.documentElement.classList.add(cls);
loadPageParams();
loadWanSettings();
loadFrpSettings();
session.myPlayerId = loadTabPlayerId();
session.myName = loadStoredName();

// The room client's state and connection changes redraw the page; the host's
// dispatcher takes the games' rules and first records from the registry.
wireSession({ rules: gameRules(lobbySettings), redraw: renderApp });
// Every device that enters a room preloads the deal sounds, so the first deal is heard at once.
onRoomEntry(() => void dealSound._ensureBuffers());

const app = document.getElementById('app');
if (app) installViewHandlers(app);
if (import.meta.env.MODE === 'e2e') installTestHook();
renderApp();
