// An internet room over an MQTT broker: the host publishes on the room's state
// topic and listens on its action topic, guests the other way round. The
// library reconnects by itself; a default broker that fails before the first
// connection hands over to the next one; the host repeats its state every 12 s.
import { connect as mqttConnect, type IClientOptions, type MqttClient } from 'mqtt';
import { randomBase36 } from '../player-id';
import { topicAction, topicState } from '../wan-address';
import type { LinkEvents, RoomLink } from './room-link';

export const HEARTBEAT_MS = 12_000;

export const mqttOptionsBase = {
  clean: true,
  connectTimeout: 7000,
  reconnectPeriod: 2500,
  keepalive: 20,
} as const;

export function mqttOptions(playerId: string, token: string, random: () => number = Math.random): IClientOptions {
  const options: IClientOptions = { ...mqttOptionsBase, clientId: 'mw_' + playerId + '_' + randomBase36(4, random) };
  if (token) {
    options.username = 'mirthwick';
    options.password = token;
  }
  return options;
}

export interface MqttRoom {
  /** Every topic is this room's, for the whole visit. */
  roomId: string;
  brokers: readonly string[];
  token: string;
  playerId: string;
  isHost: boolean;
}

export function openMqttLink(room: MqttRoom, events: LinkEvents): RoomLink {
  let client: MqttClient | null = null;
  let heartbeat: ReturnType<typeof setInterval> | null = null;
  let up = false;

  const stopHeartbeat = () => {
    if (heartbeat !== null) clearInterval(heartbeat);
    heartbeat = null;
  };

  const endClient = (c: MqttClient) => {
    try {
      c.end(true);
    } catch {
      // already ended
    }
  };

  const open = (brokerIndex: number) => {
    const url = room.brokers[brokerIndex % room.brokers.length];
    let c: MqttClient;
    try {
      c = mqttConnect(url, mqttOptions(room.playerId, room.token));
    } catch (err) {
      console.error('cannot open broker connection', err);
      return;
    }
    client = c;
    let everConnected = false;
    let movedOn = false;
    // Only a broker that never connected is left: once the room has met on it,
    // errors and closes of later reconnections keep it, or the two sides part.
    // A refused broker may show up only as a close (browsers report no error
    // for a failed WebSocket), so both count.
    const tryNextBroker = () => {
      if (client !== c || movedOn || everConnected) return;
      if (brokerIndex + 1 >= room.brokers.length) return;
      movedOn = true;
      client = null;
      endClient(c);
      open(brokerIndex + 1);
    };
    c.on('connect', () => {
      if (client !== c) return;
      everConnected = true;
      up = true;
      if (room.isHost) {
        c.subscribe(topicAction(room.roomId), { qos: 0 });
        events.brokerConnected();
        stopHeartbeat();
        heartbeat = setInterval(() => {
          if (up) events.heartbeat();
        }, HEARTBEAT_MS);
      } else {
        events.brokerConnected();
        c.subscribe(topicState(room.roomId), { qos: 0 }, () => {
          if (client === c) events.subscribed();
        });
      }
    });
    c.on('message', (_topic, payload) => {
      if (client === c) events.text(payload.toString());
    });
    c.on('offline', () => {
      if (client !== c) return;
      up = false;
      events.closed();
    });
    c.on('error', tryNextBroker);
    c.on('close', tryNextBroker);
  };

  open(0);
  return {
    send(text) {
      if (!client || !client.connected) return;
      client.publish(room.isHost ? topicState(room.roomId) : topicAction(room.roomId), text, { qos: 0, retain: false });
    },
    close() {
      stopHeartbeat();
      const c = client;
      client = null;
      up = false;
      if (c) endClient(c);
    },
  };
}
